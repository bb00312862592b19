// A car's sound and tire effects, fed the way the vehicle controller feeds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AudioTestClips.h"
#include "EngineTest.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "content/sounds/ClipLibrary.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/vehicle/TireEffects.h"
#include "platform/vehicle/VehicleAudio.h"

namespace {

class VehicleEffectsTest : public EngineTest {
 protected:
  VehicleAudio* MakeCar() {
    GameObject* car = GameObject::Create("Car");
    return car->AddComponent<VehicleAudio>();
  }
  float SettledPitch(VehicleAudio* audio, float speed, float throttle = 0.5f) {
    audio->input.forwardSpeed = speed;
    audio->input.throttle = throttle;
    StepSeconds(2.0);
    return audio->motorRpm();
  }
  static int Count(const std::vector<std::string>& names, std::string_view name) {
    return int(std::count(names.begin(), names.end(), name));
  }
};

TEST_F(VehicleEffectsTest, MotorPitchRisesWithSpeedAndLoudnessWithThrottle) {
  VehicleAudio* audio = MakeCar();
  audio->input.maxForwardSpeed = 50.0f;  // five gears of 10 m/s
  float idle = SettledPitch(audio, 0.0f, 0.0f);
  EXPECT_TRUE(audio->motorPlaying());
  EXPECT_NEAR(idle, audio->motor.idleRpm, 5.0f);
  float last = idle;
  for (float speed : {2.0f, 5.0f, 9.0f}) {  // through first gear
    SCOPED_TRACE(speed);
    float p = SettledPitch(audio, speed);
    EXPECT_GT(p, last);
    last = p;
  }
  float secondGearLow = SettledPitch(audio, 11.0f);
  float topGearLow = SettledPitch(audio, 41.0f);
  float top = SettledPitch(audio, 50.0f);
  EXPECT_GT(topGearLow, secondGearLow);  // each gear starts higher than the one before
  EXPECT_GT(top, topGearLow);
  EXPECT_NEAR(top, audio->motor.redlineRpm, 30.0f);
  EXPECT_NEAR(audio->motorPitch(), top / ClipLibrary::kMotorLowRpm, 1e-4f);
  EXPECT_NEAR(SettledPitch(audio, -9.0f), SettledPitch(audio, 9.0f), 0.5f);  // reversing sounds the same

  audio->input.throttle = 0.0f;
  StepFrames(1);
  float coasting = audio->motorVolume();
  audio->input.throttle = 1.0f;
  StepFrames(1);
  EXPECT_GT(audio->motorVolume(), coasting);

  // Out of earshot the loops stop and give their voices back; coming closer starts them again.
  audio->transform().SetPosition({0, 0, audio->maxDistance * 1.5f});
  StepFrames(2);
  EXPECT_FALSE(audio->motorPlaying());
  audio->transform().SetPosition({0, 0, audio->maxDistance * 0.5f});
  StepFrames(2);
  EXPECT_TRUE(audio->motorPlaying());

  // One gear: the revs strictly follow speed all the way up, handing over from the low loop to the high.
  MotorModel single;
  single.gearCount = 1;
  float prev = -1.0f;
  for (float s = 0.0f; s <= 50.0f; s += 2.5f) {
    float rpm = single.Rpm(single.Rev(s, 50.0f, 0.0f));
    EXPECT_GT(rpm, prev);
    prev = rpm;
  }
  EXPECT_EQ(single.HighShare(single.idleRpm), 0.0f);
  EXPECT_EQ(single.HighShare(single.redlineRpm), 1.0f);
}

TEST_F(VehicleEffectsTest, ImpactsPlayByStrengthAtTheirPoint) {
  VehicleAudio* audio = MakeCar();
  audio->impactLightClip = std::make_shared<const AudioClip>("Light", TestTone(0.5f)->samples());
  audio->impactMediumClip = std::make_shared<const AudioClip>("Medium", TestTone(0.5f)->samples());
  audio->impactHeavyClip = std::make_shared<const AudioClip>("Heavy", TestTone(0.5f)->samples());
  struct Case {
    float speed;
    const char* clip;  // null: silent
  };
  const Case cases[] = {{0.5f, nullptr}, {3.0f, "Light"}, {-3.0f, "Light"}, {7.0f, "Medium"},
                        {12.0f, "Heavy"}, {40.0f, "Heavy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    StepSeconds(1.0);  // the last hit is over
    audio->OnImpact(c.speed, {1, 0, 2});
    StepFrames(1);
    auto playing = AudioSystem::Get().playingClips();
    int hits = Count(playing, "Light") + Count(playing, "Medium") + Count(playing, "Heavy");
    EXPECT_EQ(hits, c.clip ? 1 : 0);
    if (c.clip) {
      EXPECT_EQ(Count(playing, c.clip), 1);
    }
  }
  // Grinding along a wall, the controller reports a hit every 0.22 s: a thud, then those no harder wait
  // for half a second; a clearly harder one comes through at once.
  StepSeconds(1.0);
  int thuds = 0;
  for (int i = 0; i < 10; ++i) {
    size_t before = AudioSystem::Get().playingVoices();
    audio->OnImpact(i == 5 ? 30.0f : 20.0f, {1, 0, 2});
    thuds += AudioSystem::Get().playingVoices() > before ? 1 : 0;
    StepSeconds(0.22);
  }
  EXPECT_EQ(thuds, 4);  // the first, the third hit after it, the harder one, and the third after that

  // Switched off by its car's role: no motor, no impact sounds, but an explicit one-shot still plays
  // (a wreck's explosion goes through its audio).
  audio->SetEnabled(false);
  StepSeconds(1.0);
  EXPECT_FALSE(audio->motorPlaying());
  audio->OnImpact(20.0f, {});
  audio->PlayOneShot(TestTone(0.3f), {0, 0, 5}, 1.0f);
  StepFrames(1);
  EXPECT_EQ(AudioSystem::Get().playingClips(), std::vector<std::string>{"TestTone"});
}

TEST_F(VehicleEffectsTest, SkidSoundSwellsWithSlip) {
  VehicleAudio* audio = MakeCar();
  audio->input.tireSlip = 0.0f;
  StepFrames(2);
  EXPECT_EQ(Count(AudioSystem::Get().playingClips(), "TireSqueal"), 0);
  audio->input.tireSlip = 5.0f;
  StepFrames(2);
  float half = audio->skidVolume();
  EXPECT_EQ(Count(AudioSystem::Get().playingClips(), "TireSqueal"), 1);
  audio->input.tireSlip = 12.0f;
  StepFrames(2);
  EXPECT_GT(audio->skidVolume(), half);
  audio->input.tireSlip = 1.0f;
  StepSeconds(1.0);
  EXPECT_EQ(Count(AudioSystem::Get().playingClips(), "TireSqueal"), 0);
}

/// Records what the tire effects draw.
class RecordingOutput : public TireEffectsOutput {
 public:
  void AddSkidSegment(int wheel, glm::vec3, glm::vec3 to, glm::vec3, float, float) override {
    ++segments[size_t(wheel)];
    lastEnd = to;
  }
  void EndSkid(int wheel) override { ++ends[size_t(wheel)]; }
  void EmitSmoke(glm::vec3, int count, float) override { smoke += count; }
  int segments[4] = {};
  int ends[4] = {};
  int smoke = 0;
  glm::vec3 lastEnd{0.0f};
};

TEST_F(VehicleEffectsTest, TireEffectsEmitWhileSlidingAndNotWhileRolling) {
  auto* fx = GameObject::Create("Car")->AddComponent<TireEffects>();
  auto out = std::make_shared<RecordingOutput>();
  fx->output = out;
  fx->wheels.resize(4);
  // Drive at 10 m/s for a second: wheel 0 slides sideways, wheel 1 rolls, wheel 2 spins in the air, wheel
  // 3 slips just under the threshold.
  const float slip[4] = {6.0f, 0.3f, 9.0f, 2.8f};
  for (int frame = 0; frame < 60; ++frame) {
    for (int w = 0; w < 4; ++w) {
      WheelContact& c = fx->wheels[size_t(w)];
      c.grounded = w != 2;
      c.point = glm::vec3(float(w), 0.0f, 10.0f * float(frame) / 60.0f);
      c.sidewaysSlip = slip[w];
    }
    StepFrames(1);
  }
  EXPECT_TRUE(fx->IsSliding(0));
  EXPECT_GE(out->segments[0], 25);  // ~10 m of mark in pieces of at least 0.25 m
  EXPECT_NEAR(out->lastEnd.y, fx->markLift, 1e-5f);
  EXPECT_GT(out->smoke, 10);
  for (int w : {1, 2, 3}) {
    SCOPED_TRACE(w);
    EXPECT_FALSE(fx->IsSliding(w));
    EXPECT_EQ(out->segments[w], 0);
  }
  // Once sliding, a slip between release and threshold keeps the mark going (no flicker at the edge);
  // under release it ends, once.
  fx->wheels[0].sidewaysSlip = 2.5f;
  StepFrames(5);
  EXPECT_TRUE(fx->IsSliding(0));
  fx->wheels[0].sidewaysSlip = 1.0f;
  int smokeBefore = out->smoke;
  StepFrames(5);
  EXPECT_FALSE(fx->IsSliding(0));
  EXPECT_EQ(out->ends[0], 1);
  EXPECT_EQ(out->smoke, smokeBefore);

  // Switching the effects off (a role change) ends a running mark.
  fx->wheels[0].sidewaysSlip = 8.0f;
  StepFrames(3);
  fx->SetEnabled(false);
  EXPECT_EQ(out->ends[0], 2);
}

TEST_F(VehicleEffectsTest, TireEffectsDecideWithoutAnOutputAndSurviveBadInput) {
  auto* fx = GameObject::Create("Car")->AddComponent<TireEffects>();
  fx->wheels.resize(2);
  fx->wheels[0] = {true, {0, 0, 0}, {0, 1, 0}, 8.0f, 0.0f};
  fx->wheels[1] = {true, {std::nanf(""), 0, 0}, {0, 1, 0}, 8.0f, std::nanf("")};
  StepFrames(10);
  EXPECT_TRUE(fx->IsSliding(0));
  EXPECT_FALSE(fx->IsSliding(1));
  EXPECT_GT(fx->smokeEmitted(), 0);
  fx->wheels.clear();  // the car lost its wheels
  StepFrames(1);
  EXPECT_FALSE(fx->IsSliding(0));
}

TEST_F(VehicleEffectsTest, SceneOutputLaysMarksIntoOneMeshAndPuffsSmoke) {
  GameObject* car = GameObject::Create("Car");
  auto* fx = car->AddComponent<TireEffects>();
  SkidMarks::Instance().maxSegments = 10;
  fx->wheels.resize(1);
  for (int frame = 0; frame < 60; ++frame) {
    fx->wheels[0] = {true, {0.0f, 0.0f, 0.5f * float(frame)}, {0, 1, 0}, 0.0f, 7.0f};
    StepFrames(1);
  }
  EXPECT_EQ(SkidMarks::Instance().segmentCount(), 10);  // the oldest were reused
  auto* filter = SkidMarks::Instance().gameObject()->GetComponent<MeshFilter>();
  ASSERT_TRUE(filter && filter->sharedMesh);
  EXPECT_EQ(filter->sharedMesh->triangleCount(), 20u);
  EXPECT_GT(filter->sharedMesh->bounds().center.z, 20.0f);  // the newest marks replaced the first ones
  Transform* smoke = car->transform().Find("TireSmoke");
  ASSERT_TRUE(smoke);
  EXPECT_GT(smoke->gameObject()->GetComponent<ParticleSystem>()->particleCount(), 5);
}

}  // namespace
