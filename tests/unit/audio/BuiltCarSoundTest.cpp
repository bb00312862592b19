// The car's sound and tire effects on the cars the game builds: put on the car root before or after the
// vehicle controller, in one wake batch or on a live car, on a car whose controller is switched off, and on
// a street of parked cars that must stay cheap and quiet.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "EngineTest.h"
#include "VehicleFixtures.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/vehicle/TireEffects.h"
#include "platform/vehicle/VehicleAudio.h"

namespace {

/// Counts every sound started, to catch a car that keeps retriggering one.
class CountingBackend : public NullAudioBackend {
 public:
  void Play(AudioVoiceId voice, AudioBufferId buffer, const VoiceParams& params) override {
    ++plays;
    NullAudioBackend::Play(voice, buffer, params);
  }
  int plays = 0;
};

/// The car's own component of that kind, switched on, or a new one.
template <class T>
T* Ensure(GameObject* car) {
  T* c = car->GetComponent<T>();
  if (!c) return car->AddComponent<T>();
  c->SetEnabled(true);
  return c;
}

/// The plain test car with its sound put on before the controller (`soundFirst`) or after it.
GameObject* PlainCarWithSound(bool soundFirst, bool inOneBatch) {
  std::optional<WakeBatch> batch;
  if (inOneBatch) batch.emplace();
  GameObject* root = GameObject::Create("Car");
  root->SetLayer(Layers::NameToLayer("BodyPlayer"));
  if (soundFirst) {
    root->AddComponent<VehicleAudio>();
    root->AddComponent<TireEffects>();
  }
  auto* box = root->AddComponent<BoxCollider>();
  box->SetCenter({0.0f, 0.4f, 0.0f});
  box->SetSize({1.8f, 0.8f, 4.2f});
  const glm::vec3 mounts[4] = {{-0.8f, 0.0f, 1.35f}, {0.8f, 0.0f, 1.35f}, {-0.8f, 0.0f, -1.35f}, {0.8f, 0.0f, -1.35f}};
  for (const glm::vec3& m : mounts) {
    GameObject* w = GameObject::Create("Wheel", &root->transform());
    w->transform().SetLocalPosition(m);
    w->AddComponent<WheelCollider>()->radius = 0.34f;
  }
  auto* body = root->AddComponent<RigidBody>();
  body->SetMass(1200.0f);
  body->SetCenterOfMass({0.0f, 0.05f, 0.0f});
  fixtures::ApplyRoadCarSettings(*root->AddComponent<VehicleController>());
  if (!soundFirst) {
    root->AddComponent<VehicleAudio>();
    root->AddComponent<TireEffects>();
  }
  return root;
}

std::shared_ptr<const VehicleModel> Sedan() { return VehicleTemplates::Find("Sedan_Regent", false); }

/// A car of the catalogue as the game makes one: its template with the sound added by a template step.
GameObject* TemplateCarWithSound() {
  VehicleTemplates::AddStep(VehicleTemplates::Phase::Platform, "test-car-sound", [](GameObject& root, const VehicleModel&) {
    Ensure<VehicleAudio>(&root);
    Ensure<TireEffects>(&root);
  });
  GameObject* car = Instantiate(VehicleTemplates::TemplateOf(Sedan()), {0, 0, 0}, glm::quat(1, 0, 0, 0));
  VehicleTemplates::RemoveStep("test-car-sound");
  return car;
}

/// A built car that is already awake when its sound is added.
GameObject* LiveBuiltCarWithSound() {
  GameObject* car = nullptr;
  {
    WakeBatch batch;
    car = VehicleBuilder::Build(Sedan());
  }
  Ensure<VehicleAudio>(car);
  Ensure<TireEffects>(car);
  return car;
}

/// A built car whose sound was off from the start (parked scenery) and is switched on once it stands.
GameObject* QuietBuiltCarSwitchedOn() {
  GameObject* car = nullptr;
  {
    WakeBatch batch;
    car = VehicleBuilder::Build(Sedan());
    if (!car->GetComponent<VehicleAudio>()) car->AddComponent<VehicleAudio>()->SetEnabled(false);
  }
  EXPECT_EQ(car->transform().Find("VehicleSounds"), nullptr) << "a car with its sound off holds no sources";
  Ensure<VehicleAudio>(car);
  Ensure<TireEffects>(car);
  return car;
}

class BuiltCarSoundTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fixtures::MakeFlatGround(1000.0f, true);
    ASSERT_NE(Sedan(), nullptr);
  }
  static bool Playing(std::string_view clip) {
    auto names = AudioSystem::Get().playingClips();
    return std::find(names.begin(), names.end(), clip) != names.end();
  }
  static bool Thudding() { return Playing("ImpactLight") || Playing("ImpactMedium") || Playing("ImpactHeavy"); }
  static bool AnySliding(const TireEffects& fx) {
    for (int w = 0; w < 4; ++w) {
      if (fx.IsSliding(w)) return true;
    }
    return false;
  }
  static void Place(GameObject* car, glm::vec3 at) {
    car->transform().SetPositionAndRotation(at, glm::quat(1, 0, 0, 0));
    car->GetComponent<VehicleController>()->Reset();
  }
  /// Full throttle to `speed` m/s, then a handbrake turn.
  bool PullAwayAndSlide(VehicleController& vc, float speed) {
    vc.handbrakeInput = 0.0f;
    vc.steerInput = 0.0f;
    vc.throttleInput = 1.0f;
    if (!StepUntil([&] { return vc.speed() > speed; }, 1200)) return false;
    vc.throttleInput = 0.0f;
    vc.handbrakeInput = 1.0f;
    vc.steerInput = 1.0f;
    return true;
  }
};

TEST_F(BuiltCarSoundTest, MotorSkidsAndImpactsWhereverTheSoundIsPutOnTheCar) {
  struct Case {
    const char* what;
    std::function<GameObject*()> build;
  };
  const Case cases[] = {
      {"plain car, sound before the controller, one batch", [] { return PlainCarWithSound(true, true); }},
      {"plain car, sound before the controller, added one by one", [] { return PlainCarWithSound(true, false); }},
      {"plain car, sound after the controller, one batch", [] { return PlainCarWithSound(false, true); }},
      {"catalogue car, sound added by a template step", TemplateCarWithSound},
      {"catalogue car, sound added to the awake car", LiveBuiltCarWithSound},
      {"catalogue car built with its sound off, switched on", QuietBuiltCarSwitchedOn},
  };
  int lane = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float x = float(lane++) * 40.0f - 100.0f;
    GameObject* car = c.build();
    ASSERT_TRUE(car);
    Place(car, {x, 0.5f, -400.0f});
    AudioSystem::Get().SetListenerTarget(car);  // the camera rides with the car
    auto* vc = car->GetComponent<VehicleController>();
    auto* audio = car->GetComponent<VehicleAudio>();
    auto* fx = car->GetComponent<TireEffects>();
    ASSERT_TRUE(vc && audio && fx);
    EXPECT_EQ(car->GetComponents<VehicleAudio>().size(), 1u);
    StepSeconds(0.5);
    EXPECT_TRUE(audio->motorPlaying());
    const float idle = audio->motorRpm();

    ASSERT_TRUE(PullAwayAndSlide(*vc, 16.0f));
    EXPECT_GT(audio->motorRpm(), idle + 500.0f);
    EXPECT_EQ(fx->segmentsLaid(), 0) << "pulling away in a straight line leaves no marks";
    bool squealed = false;
    EXPECT_TRUE(StepUntil([&] {
      squealed = squealed || Playing("TireSqueal");
      return squealed && AnySliding(*fx) && fx->segmentsLaid() > 3 && fx->smokeEmitted() > 0;
    }, 240));

    // Back to the start, then straight into a wall.
    for (int f = 0; f < 90 && !Thudding(); ++f) StepFrames(1);
    vc->handbrakeInput = 0.0f;
    vc->steerInput = 0.0f;
    vc->throttleInput = 0.0f;
    Place(car, {x, 0.5f, -400.0f});
    GameObject* wall = fixtures::MakeWall({x, 1.0f, -370.0f}, {8, 2, 1});
    StepSeconds(0.5);
    vc->throttleInput = 1.0f;
    EXPECT_TRUE(StepUntil(Thudding, 600)) << vc->speed() << " m/s at z " << car->transform().position().z;
    Destroy(wall);
    Destroy(car);
    StepSeconds(2.0);
    EXPECT_EQ(AudioSystem::Get().playingVoices(), 0u);
  }
}

TEST_F(BuiltCarSoundTest, ACarWhoseControllerIsSwitchedOffStopsSquealingAndMarking) {
  GameObject* car = TemplateCarWithSound();
  Place(car, {5, 0.5f, -400.0f});
  AudioSystem::Get().SetListenerTarget(car);
  auto* vc = car->GetComponent<VehicleController>();
  auto* audio = car->GetComponent<VehicleAudio>();
  auto* fx = car->GetComponent<TireEffects>();
  StepSeconds(0.5);
  ASSERT_TRUE(PullAwayAndSlide(*vc, 18.0f));
  ASSERT_TRUE(StepUntil([&] { return Playing("TireSqueal") && AnySliding(*fx); }, 240));

  // Mid-slide the controller goes off (a role switch): its wheels keep their last slip, but nothing steps
  // them any more, so the squeal fades, the marks end and no smoke comes, wherever the car rolls to.
  vc->SetEnabled(false);
  StepSeconds(0.5);
  const int marks = fx->segmentsLaid(), smoke = fx->smokeEmitted();
  StepSeconds(1.0);
  EXPECT_FALSE(Playing("TireSqueal"));
  EXPECT_FALSE(AnySliding(*fx));
  EXPECT_EQ(fx->segmentsLaid(), marks);
  EXPECT_EQ(fx->smokeEmitted(), smoke);
  // The motor runs on with nobody on the throttle; its revs follow the body's speed.
  EXPECT_TRUE(audio->motorPlaying());
  EXPECT_EQ(audio->input.throttle, 0.0f);
  EXPECT_NEAR(audio->input.forwardSpeed, vc->speed(), 1e-4f);

  // Switched on again, it squeals again at the next slide.
  vc->SetEnabled(true);
  Place(car, {5, 0.5f, -400.0f});
  StepSeconds(0.5);
  ASSERT_TRUE(PullAwayAndSlide(*vc, 18.0f));
  EXPECT_TRUE(StepUntil([&] { return Playing("TireSqueal"); }, 240));
}

TEST_F(BuiltCarSoundTest, AStreetOfParkedCarsStaysQuietAndCheap) {
  auto device = std::make_unique<CountingBackend>();
  CountingBackend* backend = device.get();
  AudioSystem::Get().UseBackend(std::move(device));
  GameObject* ears = GameObject::Create("Camera");
  ears->transform().SetPosition({0, 1.5f, 0});
  ears->AddComponent<AudioListener>();
  // Thirty cars standing at the kerb, every 12 m from the listener to 360 m down the road, brakes on, as
  // the Testing scene parks them, but with their sound on (a queue of traffic, say).
  std::vector<GameObject*> cars;
  {
    WakeBatch batch;
    for (int i = 0; i < 30; ++i) {
      GameObject* car = VehicleBuilder::Build(Sedan());
      car->transform().SetPositionAndRotation({4.0f, 0.3f, 6.0f + 12.0f * float(i)}, glm::quat(1, 0, 0, 0));
      auto* vc = car->GetComponent<VehicleController>();
      vc->brakeInput = 1.0f;
      vc->handbrakeInput = 1.0f;
      Ensure<VehicleAudio>(car);
      Ensure<TireEffects>(car);
      cars.push_back(car);
    }
  }
  StepSeconds(3.0);  // dropped onto their springs, settled
  const int settledPlays = backend->plays;
  StepSeconds(3.0);
  EXPECT_EQ(backend->plays, settledPlays) << "standing cars start no sounds";
  int motors = 0;
  for (GameObject* car : cars) {
    auto* audio = car->GetComponent<VehicleAudio>();
    const float distance = glm::length(car->transform().position() - ears->transform().position());
    SCOPED_TRACE(distance);
    motors += audio->motorPlaying() ? 1 : 0;
    EXPECT_LE(audio->voices(), 1) << "an idling motor plays its low loop alone; no squeal";
    if (distance > audio->maxDistance * 1.15f) {
      EXPECT_EQ(audio->voices(), 0) << "out of earshot";
    }
    EXPECT_EQ(car->GetComponent<TireEffects>()->segmentsLaid(), 0);
  }
  EXPECT_EQ(motors, VehicleAudio::kAudibleMotors);
  EXPECT_EQ(AudioSystem::Get().playingVoices(), size_t(VehicleAudio::kAudibleMotors));
  // The nearest cars are the ones heard.
  EXPECT_TRUE(cars.front()->GetComponent<VehicleAudio>()->motorPlaying());
  EXPECT_FALSE(cars[size_t(VehicleAudio::kAudibleMotors)]->GetComponent<VehicleAudio>()->motorPlaying());

  // Rammed sideways, the nearest one scrubs its locked tyres across the road, then stands again and stops
  // sounding it.
  GameObject* rammed = cars[1];
  rammed->GetComponent<RigidBody>()->AddForce({7.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
  bool squealed = false;
  for (int f = 0; f < 60; ++f) {
    StepFrames(1);
    squealed = squealed || rammed->GetComponent<VehicleAudio>()->voices() > 1;
  }
  EXPECT_TRUE(squealed);
  EXPECT_GT(rammed->GetComponent<TireEffects>()->segmentsLaid(), 0);
  StepSeconds(3.0);
  const int afterShove = backend->plays;
  StepSeconds(2.0);
  EXPECT_EQ(backend->plays, afterShove);
  EXPECT_EQ(rammed->GetComponent<VehicleAudio>()->voices(), 1);
}

}  // namespace
