// Audio costs: synthesising the clips (paid once, at first use), the audio system's frame with a city's
// worth of cars on the null backend, and OpenAL Soft mixing them (loopback rendering one frame of sound).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/openal/OpenAlAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/vehicle/VehicleAudio.h"

namespace {

struct AudioScope {
  AudioScope() {
    Log::SetConsole(false);
    Engine::Init();
  }
  ~AudioScope() { Engine::Shutdown(); }
};

void Frame() {
  Engine::simulatedClock()->Advance(1.0 / 30.0);
  Engine::Frame();
}

/// `count` cars with motor sound spread along a road, moving a little every frame.
std::vector<VehicleAudio*> Cars(int count) {
  std::vector<VehicleAudio*> cars;
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Car");
    go->transform().SetPosition({float(i % 8) * 4.0f, 0.0f, float(i) * 12.0f});
    auto* audio = go->AddComponent<VehicleAudio>();
    audio->input.forwardSpeed = float(i % 20);
    audio->input.throttle = 0.6f;
    cars.push_back(audio);
  }
  return cars;
}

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

// One frame of the engine with N cars' motor and squeal sources on the null backend.
static void BM_AudioFrameNullBackend(benchmark::State& state) {
  AudioScope engine;
  auto cars = Cars(int(state.range(0)));
  Frame();
  for (auto _ : state) {
    for (VehicleAudio* c : cars) c->transform().Translate({0.0f, 0.0f, 0.3f});
    Frame();
  }
  state.counters["voices"] = double(AudioSystem::Get().playingVoices());
}
BENCHMARK(BM_AudioFrameNullBackend)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// The same frame on OpenAL Soft plus mixing 1/30 s of sound: what the device thread would spend.
static void BM_AudioFrameOpenAlMix(benchmark::State& state) {
  AudioScope engine;
  auto loop = OpenAlAudioBackend::OpenLoopback(44100);
  if (!loop) {
    state.SkipWithError("no OpenAL loopback device");
    return;
  }
  OpenAlAudioBackend* al = loop.get();
  AudioSystem::Get().UseBackend(std::move(loop));
  auto cars = Cars(int(state.range(0)));
  Frame();
  for (auto _ : state) {
    for (VehicleAudio* c : cars) c->transform().Translate({0.0f, 0.0f, 0.3f});
    Frame();
    benchmark::DoNotOptimize(al->RenderStereo(1470));
  }
  state.counters["voices"] = double(AudioSystem::Get().playingVoices());
}
BENCHMARK(BM_AudioFrameOpenAlMix)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
