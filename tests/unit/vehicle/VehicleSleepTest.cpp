// A car at rest falls asleep with its body and costs no wheel rays or forces; whatever should wake it
// does: its driver, a knock, a teleport, a kinematic switch, losing the ground beneath it.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixtures.h"
#include "VehicleTestRig.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

class VehicleSleepTest : public VehicleTestRig {
 protected:
  /// A parked car (brake and handbrake on) that has just fallen asleep.
  fixtures::PlainCar SleepingCar() {
    fixtures::PlainCar car = NewCar();
    car.controller->brakeInput = 1.0f;
    car.controller->handbrakeInput = 1.0f;
    EXPECT_TRUE(StepUntil([&] { return car.body->IsSleeping(); }, 400)) << "a parked car never fell asleep";
    return car;
  }
};

TEST_F(VehicleSleepTest, ACarAtRestSleepsAfterItsTimeAtRestAndIsNotMovedWhileAsleep) {
  fixtures::PlainCar car = fixtures::MakePlainCar({0.0f, 0.0f, 0.0f});
  car.controller->brakeInput = 1.0f;
  // Timed from the moment the car is made, so the figure includes the drop and the settling.
  const float seconds = SecondsUntil([&] { return car.body->IsSleeping(); }, 500);
  // It drops onto its springs and settles first, then rests for the whole sleep time.
  EXPECT_GE(seconds, physics::kSleepSeconds);
  // Two seconds are allowed for settling. A car that keeps trembling on its springs restarts its
  // rest and goes over this.
  EXPECT_LE(seconds, physics::kSleepSeconds + 2.0f);

  const glm::vec3 position = car.root->transform().position();
  const glm::quat rotation = car.root->transform().rotation();
  const float suspension = car.wheels[0]->state.suspensionLength;
  StepSeconds(3.0);
  EXPECT_TRUE(car.body->IsSleeping());
  // Compared exactly, without a tolerance: a sleeping body is not integrated, so even a change in
  // the last digit would mean a step had moved it.
  EXPECT_EQ(car.root->transform().position(), position);
  EXPECT_EQ(car.root->transform().rotation(), rotation);
  EXPECT_EQ(car.wheels[0]->state.suspensionLength, suspension) << "no wheel step while asleep";
  EXPECT_EQ(car.controller->speed(), 0.0f);
}

TEST_F(VehicleSleepTest, TheDriverAKnockATeleportOrAKinematicSwitchWakesIt) {
  // The wake action runs once on a sleeping car; after the given number of frames the check judges
  // the car against where it stood before the action.
  struct Case {
    const char* what;
    std::function<void(fixtures::PlainCar&)> wake;
    int frames;  // after this many frames
    std::function<bool(fixtures::PlainCar&, glm::vec3 start)> woke;
  };
  // The cases hold this lambda by reference, so it has to stay in scope until the loop over them
  // ends.
  auto movedFrom = [](fixtures::PlainCar& car, glm::vec3 start, float metres) {
    return glm::length(car.root->transform().position() - start) > metres;
  };
  // Most checks look at what the car does and not at its sleep flag. The teleport lifts it by 1 m
  // and expects it less than 0.5 m above its start: a car still asleep would hang at the full
  // metre.
  const Case cases[] = {
      {"throttle",
       [](fixtures::PlainCar& car) {
         // SleepingCar leaves both brakes on; they are released here so that the throttle can move
         // the car.
         car.controller->brakeInput = 0.0f;
         car.controller->handbrakeInput = 0.0f;
         car.controller->throttleInput = 1.0f;
       },
       50, [&](fixtures::PlainCar& car, glm::vec3 start) { return movedFrom(car, start, 0.5f); }},
      {"steering", [](fixtures::PlainCar& car) { car.controller->steerInput = 0.6f; }, 3,
       [](fixtures::PlainCar& car, glm::vec3) { return car.wheels[0]->state.steerAngle > 5.0f; }},
      {"a box thrown at its side",
       [](fixtures::PlainCar& car) {
         const Transform& t = car.root->transform();
         // The box starts 3 m to the right and flies left at 8 m/s, so it arrives in under 0.4 s.
         // The brakes stay on, hence the small 0.05 m the car has to shift.
         RigidBody* box = fixtures::MakeBox(t.position() + t.right() * 3.0f + glm::vec3(0, 0.8f, 0), glm::vec3(0.8f), 300.0f);
         box->SetVelocity(-t.right() * 8.0f);
       },
       50, [&](fixtures::PlainCar& car, glm::vec3 start) { return movedFrom(car, start, 0.05f); }},
      {"a teleport",
       [](fixtures::PlainCar& car) { car.root->transform().SetPosition(car.root->transform().position() + glm::vec3(0, 1.0f, 0)); }, 50,
       [](fixtures::PlainCar& car, glm::vec3 start) { return car.root->transform().position().y < start.y + 0.5f; }},
      {"kinematic and back",
       [](fixtures::PlainCar& car) {
         car.body->SetKinematic(true);
         // The car ends as it began, dynamic and parked, so it would fall asleep again if left
         // alone. That is why the check comes after only three frames.
         car.body->SetKinematic(false);
       },
       3, [](fixtures::PlainCar& car, glm::vec3) { return !car.body->IsSleeping(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::PlainCar car = SleepingCar();
    // Read before the wake action, because the teleport changes the position at once.
    const glm::vec3 start = car.root->transform().position();
    c.wake(car);
    StepFrames(c.frames);
    EXPECT_TRUE(c.woke(car, start));
    Remove(car);
  }
}

TEST_F(VehicleSleepTest, ACarAsleepOnAPlatformFallsWhenThePlatformGoes) {
  // The centre at 4.75 and half the 0.5 thickness put the top at 5.0, the height at which the car
  // is placed.
  GameObject* platform = fixtures::MakeWall({200.0f, 4.75f, 200.0f}, {6.0f, 0.5f, 8.0f});
  fixtures::PlainCar car = fixtures::MakePlainCar({200.0f, 5.0f, 200.0f});
  car.controller->brakeInput = 1.0f;
  // An assertion, not an expectation: if the car were still awake, its fall would say nothing
  // about waking.
  ASSERT_TRUE(StepUntil([&] { return car.body->IsSleeping(); }, 400));
  // Nothing touches the car itself, so losing its support is the one thing that can wake it.
  Destroy(platform);
  StepSeconds(3.0);
  EXPECT_LT(car.root->transform().position().y, 1.5f) << "it fell to the ground below";
}

TEST_F(VehicleSleepTest, AHeldThrottleKeepsACarAgainstAWallAwake) {
  fixtures::PlainCar car = NewCar();
  const glm::vec3 p = car.root->transform().position();
  // The wall is close enough for the car to reach it and be held there while the throttle stays
  // on.
  fixtures::MakeWall(p + car.root->transform().forward() * 3.0f, {6.0f, 3.0f, 0.5f});
  car.controller->throttleInput = 1.0f;
  // Two seconds beyond the sleep time leave room to reach the wall and then stand long enough to
  // have slept, had the throttle not kept the car awake.
  StepSeconds(physics::kSleepSeconds + 2.0);
  EXPECT_FALSE(car.body->IsSleeping());
}

}  // namespace
