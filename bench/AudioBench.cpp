// Audio costs: synthesising the clips (paid once, at first use); a frame of the audio update — every car's
// vehicle audio and tire effects, the motor voice budget and the audio system moving the listener and the
// sources — with a city's worth of cars around the listener, on the null backend and on OpenAL Soft mixing
// the frame's sound (loopback); and what the sound adds to a frame of a street of parked catalogue cars.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "content/sounds/ClipLibrary.h"
#include "platform/audio/openal/OpenAlAudioBackend.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/TireEffects.h"
#include "platform/vehicle/VehicleAudio.h"
#include "platform/vehicle/VehicleController.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct AudioScope {
  AudioScope() {
    Log::SetConsole(false);
    Engine::Init();
  }
  ~AudioScope() { Engine::Shutdown(); }
};

void Frame() {
  Engine::simulatedClock()->Advance(kFrame);
  Engine::Frame();
}

GameObject* Listener() {
  GameObject* ears = GameObject::Create("Camera");
  ears->transform().SetPosition({0.0f, 1.5f, 0.0f});
  ears->AddComponent<AudioListener>();
  return ears;
}

/// `count` cars circling the listener at 8 to 250 m (the farthest out of earshot), their motors at
/// different revs, every fifth one sliding through its turn with squeal, marks and smoke.
struct Traffic {
  struct Car {
    VehicleAudio* audio;
    TireEffects* tires;
    float radius, angle, speed;
    bool sliding;
  };
  std::vector<Car> cars;
  explicit Traffic(int count) {
    for (int i = 0; i < count; ++i) {
      GameObject* go = GameObject::Create("Car");
      Car c{go->AddComponent<VehicleAudio>(), go->AddComponent<TireEffects>(),
            8.0f + 242.0f * float(i) / float(std::max(1, count - 1)), float(i) * 2.4f, 4.0f + float(i % 9) * 3.0f,
            i % 5 == 0};
      c.tires->wheels.resize(4);
      cars.push_back(c);
    }
    Move();
  }
  void Move() {
    for (Car& c : cars) {
      c.angle += c.speed / c.radius * float(kFrame);
      glm::vec3 at(c.radius * std::cos(c.angle), 0.0f, c.radius * std::sin(c.angle));
      c.audio->transform().SetPosition(at);
      c.audio->input.forwardSpeed = c.speed;
      c.audio->input.throttle = 0.7f;
      c.audio->input.maxForwardSpeed = 45.0f;
      c.audio->input.tireSlip = c.sliding ? 7.0f : 0.4f;
      for (int w = 0; w < 4; ++w) {
        WheelContact& contact = c.tires->wheels[size_t(w)];
        contact.grounded = true;
        contact.point = at + glm::vec3(w % 2 ? 0.8f : -0.8f, 0.0f, w < 2 ? 1.35f : -1.35f);
        contact.sidewaysSlip = c.sliding ? 7.0f : 0.4f;
      }
    }
  }
};

}  // namespace

// Every clip of the library synthesised once (what a fresh run pays before the first sound).
static void BM_SynthesiseAllClips(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& name : ClipLibrary::Names()) {
      benchmark::DoNotOptimize(ClipLibrary::Synthesize(name, 1));
    }
  }
}
BENCHMARK(BM_SynthesiseAllClips)->Unit(benchmark::kMillisecond);

// One frame of the engine with N cars' sound and tire effects on the null backend.
static void BM_AudioFrameNullBackend(benchmark::State& state) {
  AudioScope engine;
  Listener();
  Traffic traffic(int(state.range(0)));
  for (int i = 0; i < 30; ++i) Frame();
  for (auto _ : state) {
    traffic.Move();
    Frame();
  }
  state.counters["voices"] = double(AudioSystem::Get().playingVoices());
}
BENCHMARK(BM_AudioFrameNullBackend)->Arg(30)->Arg(120)->Unit(benchmark::kMicrosecond);

// The same frame on OpenAL Soft, plus mixing the frame's 1/60 s of sound as the device thread would.
static void BM_AudioFrameOpenAlMix(benchmark::State& state) {
  AudioScope engine;
  auto loop = OpenAlAudioBackend::OpenLoopback(44100);
  if (!loop) {
    state.SkipWithError("no OpenAL loopback device");
    return;
  }
  OpenAlAudioBackend* al = loop.get();
  AudioSystem::Get().UseBackend(std::move(loop));
  Listener();
  Traffic traffic(int(state.range(0)));
  for (int i = 0; i < 30; ++i) Frame();
  for (auto _ : state) {
    traffic.Move();
    Frame();
    benchmark::DoNotOptimize(al->RenderStereo(735));
  }
  state.counters["voices"] = double(AudioSystem::Get().playingVoices());
}
BENCHMARK(BM_AudioFrameOpenAlMix)->Arg(30)->Arg(120)->Unit(benchmark::kMicrosecond);

// A frame of 30 parked catalogue cars (brakes on, on the ground, physics and all) without (0) and with (1)
// their vehicle audio and tire effects: what the sound adds to a street of cars at the kerb.
static void BM_ParkedCarsFrame(benchmark::State& state) {
  AudioScope engine;
  auto model = VehicleTemplates::Find("Sedan_Regent", false);
  if (!model) {
    state.SkipWithError("no car catalogue");
    return;
  }
  GameObject* ground = GameObject::Create("Ground");
  ground->SetLayer(Layers::NameToLayer("Map"));
  ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
  ground->AddComponent<BoxCollider>()->SetSize({1000.0f, 1.0f, 1000.0f});
  Listener();
  {
    WakeBatch batch;
    for (int i = 0; i < 30; ++i) {
      GameObject* car = VehicleBuilder::Build(model);
      car->transform().SetPosition({4.0f * float(i % 2 ? 1 : -1), 0.05f, 6.0f + 10.0f * float(i)});
      auto* vc = car->GetComponent<VehicleController>();
      vc->brakeInput = 1.0f;
      vc->handbrakeInput = 1.0f;
      if (state.range(0)) {
        auto* audio = car->GetComponent<VehicleAudio>();
        (audio ? audio : car->AddComponent<VehicleAudio>())->SetEnabled(true);
        auto* tires = car->GetComponent<TireEffects>();
        (tires ? tires : car->AddComponent<TireEffects>())->SetEnabled(true);
      } else {
        if (auto* a = car->GetComponent<VehicleAudio>()) a->SetEnabled(false);
        if (auto* t = car->GetComponent<TireEffects>()) t->SetEnabled(false);
      }
    }
  }
  for (int i = 0; i < 120; ++i) Frame();  // settled on their springs
  for (auto _ : state) Frame();
  state.counters["voices"] = double(AudioSystem::Get().playingVoices());
}
BENCHMARK(BM_ParkedCarsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
