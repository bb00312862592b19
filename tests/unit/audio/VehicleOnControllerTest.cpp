// A real car on the vehicle controller, on real Bullet ground: its motor follows the drive, a handbrake
// slide squeals and leaves marks and smoke, a crash thuds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "EngineTest.h"
#include "VehicleFixtures.h"
#include "platform/audio/AudioSystem.h"
#include "platform/vehicle/TireEffects.h"
#include "platform/vehicle/VehicleAudio.h"

namespace {

class VehicleOnControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fixtures::MakeFlatGround(1000.0f, true);
    car = fixtures::MakePlainCar({0, 0, -300});
    audio = car.root->AddComponent<VehicleAudio>();
    effects = car.root->AddComponent<TireEffects>();
    AudioSystem::Get().SetListenerTarget(car.root);  // the camera rides with the car
    StepSeconds(0.5);  // settle on the springs
  }
  static bool Playing(std::string_view clip) {
    auto names = AudioSystem::Get().playingClips();
    return std::find(names.begin(), names.end(), clip) != names.end();
  }
  bool AnyWheelSliding() const {
    for (int w = 0; w < 4; ++w) {
      if (effects->IsSliding(w)) return true;
    }
    return false;
  }
  fixtures::PlainCar car;
  VehicleAudio* audio = nullptr;
  TireEffects* effects = nullptr;
};

TEST_F(VehicleOnControllerTest, MotorRevsFollowTheDriveAndRollingLeavesNoMarks) {
  float idle = audio->motorRpm();
  EXPECT_TRUE(audio->motorPlaying());
  car.controller->throttleInput = 1.0f;
  ASSERT_TRUE(StepUntil([&] { return car.controller->speed() > 4.0f; }, 600));
  StepSeconds(0.3);
  float early = audio->motorRpm();
  EXPECT_GT(early, idle);
  // Cruise at a steady speed: the wheels roll, so no marks, no smoke, no squeal.
  car.controller->throttleInput = 0.3f;
  StepSeconds(2.0);
  int marks = effects->segmentsLaid(), smoke = effects->smokeEmitted();
  StepSeconds(2.0);
  EXPECT_FALSE(AnyWheelSliding());
  EXPECT_EQ(effects->segmentsLaid(), marks);
  EXPECT_EQ(effects->smokeEmitted(), smoke);
  EXPECT_FALSE(Playing("TireSqueal"));
}

TEST_F(VehicleOnControllerTest, AHandbrakeTurnSquealsAndLeavesMarksAndSmoke) {
  car.controller->throttleInput = 1.0f;
  ASSERT_TRUE(StepUntil([&] { return car.controller->speed() > 18.0f; }, 1200));
  car.controller->throttleInput = 0.0f;
  car.controller->handbrakeInput = 1.0f;
  car.controller->steerInput = 1.0f;
  bool squealed = false;
  ASSERT_TRUE(StepUntil([&] {
    squealed = squealed || Playing("TireSqueal");
    return AnyWheelSliding() && effects->segmentsLaid() > 3;
  }, 300));
  StepSeconds(0.5);
  EXPECT_TRUE(squealed || Playing("TireSqueal"));
  EXPECT_GT(effects->smokeEmitted(), 0);
}

TEST_F(VehicleOnControllerTest, ACrashIntoAWallThuds) {
  fixtures::MakeWall({0, 1, -270}, {20, 2, 1});
  car.controller->throttleInput = 1.0f;
  bool thud = false;
  StepUntil([&] {
    thud = Playing("ImpactLight") || Playing("ImpactMedium") || Playing("ImpactHeavy");
    return thud;
  }, 900);
  EXPECT_TRUE(thud);
}

}  // namespace
