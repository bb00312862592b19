// The vehicle controller on flat ground with a plain 1,200 kg car: acceleration, top speeds, braking,
// cornering, handbrake, traction control, wheels, reset and the impact event.
#include <gtest/gtest.h>

#include <vector>

#include "VehicleTestRig.h"
#include "platform/core/Template.h"

namespace {

class VehicleControllerTest : public VehicleTestRig {};

TEST_F(VehicleControllerTest, AcceleratesTopsOutAndReversesWithinTwoPercent) {
  fixtures::PlainCar car = NewCar();
  car.controller->throttleInput = 1.0f;
  const float zeroTo20 = SecondsUntil([&] { return car.controller->speed() >= 20.0f; });
  EXPECT_GT(zeroTo20, 5.0f);   // a 1,200 kg car on 3,000 N is no rocket
  EXPECT_LT(zeroTo20, 13.0f);
  Drive(40 * 50);
  EXPECT_NEAR(car.controller->speed(), car.controller->maxSpeedForward, 0.02f * car.controller->maxSpeedForward);
  EXPECT_LE(car.controller->speed(), car.controller->maxSpeedForward);
  EXPECT_GT(Upright(car), 0.99f);

  car.controller->throttleInput = 0.0f;
  car.controller->brakeInput = 1.0f;
  SecondsUntil([&] { return std::abs(car.controller->speed()) < 0.05f; });
  car.controller->brakeInput = 0.0f;
  car.controller->throttleInput = -1.0f;
  Drive(20 * 50);
  EXPECT_LT(car.controller->speed(), 0.0f);
  EXPECT_NEAR(-car.controller->speed(), car.controller->maxSpeedReverse, 0.02f * car.controller->maxSpeedReverse);
}

TEST_F(VehicleControllerTest, FullBrakeFromTwentyStopsWithinTwentyToFortyFiveMetres) {
  fixtures::PlainCar car = NewCar();
  car.controller->throttleInput = 1.0f;
  SecondsUntil([&] { return car.controller->speed() >= 20.0f; });
  car.controller->throttleInput = 0.0f;
  car.controller->brakeInput = 1.0f;
  const glm::vec3 start = car.root->transform().position();
  ASSERT_GT(SecondsUntil([&] { return car.controller->speed() <= 0.01f; }), 0.0f);
  const float distance = glm::distance(start, car.root->transform().position());
  EXPECT_GE(distance, 20.0f);
  EXPECT_LE(distance, 45.0f);
  // Held on the brake it stays put, never creeping backwards.
  Drive(100);
  EXPECT_NEAR(car.controller->speed(), 0.0f, 0.05f);
}

TEST_F(VehicleControllerTest, SteeringRightTurnsRightAndFullLockDoesNotRollOver) {
  fixtures::PlainCar car = NewCar();
  Cruise(car, 10.0f, 250);
  const float yaw0 = Math::EulerAngles(car.root->transform().rotation()).y;
  float lowestUp = 1.0f;
  car.controller->steerInput = 1.0f;
  Cruise(car, 10.0f, 50, [&] { lowestUp = std::min(lowestUp, Upright(car)); });
  const float turned = Math::DeltaAngle(yaw0, Math::EulerAngles(car.root->transform().rotation()).y);
  EXPECT_GT(turned, 10.0f);  // yaw grows: a right turn seen from above
  EXPECT_GT(car.body->angularVelocity().y, 0.3f);
  // Full lock for ten seconds at 10 m/s: loops round, stays on its wheels.
  Cruise(car, 10.0f, 500, [&] { lowestUp = std::min(lowestUp, Upright(car)); });
  EXPECT_GT(lowestUp, 0.9f);
  EXPECT_GT(car.controller->speed(), 5.0f);
}

TEST_F(VehicleControllerTest, TractionControlCutsWheelspinAtLaunch) {
  float spin[2] = {0.0f, 0.0f};
  float speedAfter[2] = {0.0f, 0.0f};
  for (int tc = 0; tc < 2; ++tc) {
    fixtures::PlainCar car = NewCar();
    car.controller->tireFriction = 0.3f;  // a wet road: 3,000 N is more than the rear tires hold
    car.controller->tractionControl = tc == 1;
    car.controller->tractionControlRatio = 1.0f;
    car.controller->throttleInput = 1.0f;
    Drive(75, [&] {
      for (int w = 2; w < 4; ++w) spin[tc] = std::max(spin[tc], car.wheels[w]->state.longitudinalSlip);
    });
    speedAfter[tc] = car.controller->speed();
    Remove(car);
  }
  EXPECT_GT(spin[0], 1.0f);
  EXPECT_LT(spin[1], 0.1f);
  EXPECT_GE(speedAfter[1], speedAfter[0] * 0.95f);  // and loses no pace for it
}

TEST_F(VehicleControllerTest, HandbrakeDoublesTheYawRateOfTheSameSteering) {
  float yawRate[2] = {0.0f, 0.0f};
  for (int hb = 0; hb < 2; ++hb) {
    fixtures::PlainCar car = NewCar();
    Cruise(car, 15.0f, 400);
    car.controller->throttleInput = 0.0f;
    car.controller->steerInput = 0.4f;
    car.controller->handbrakeInput = hb ? 1.0f : 0.0f;
    float sum = 0.0f;
    float lowestUp = 1.0f;
    Drive(50, [&] {
      sum += std::abs(car.body->angularVelocity().y);
      lowestUp = std::min(lowestUp, Upright(car));
    });
    yawRate[hb] = sum / 50.0f;
    EXPECT_GT(lowestUp, 0.9f);
    Remove(car);
  }
  EXPECT_GE(yawRate[1], 2.0f * yawRate[0]) << "without " << yawRate[0] << " with " << yawRate[1];
}

TEST_F(VehicleControllerTest, SmallerWheelRadiusLowersItsCorner) {
  fixtures::PlainCar car = NewCar();
  Transform& t = car.root->transform();
  const float before = t.TransformPoint({-0.8f, 0.0f, 1.35f}).y - t.TransformPoint({0.8f, 0.0f, 1.35f}).y;
  car.wheels[0]->radius = 0.34f * 0.75f;
  Drive(100);
  const float after = t.TransformPoint({-0.8f, 0.0f, 1.35f}).y - t.TransformPoint({0.8f, 0.0f, 1.35f}).y;
  EXPECT_NEAR(before, 0.0f, 0.005f);
  EXPECT_LT(after, -0.03f);
  EXPECT_TRUE(car.wheels[0]->isGrounded());
}

TEST_F(VehicleControllerTest, ResetLeavesCarUprightAtRest) {
  fixtures::PlainCar car = NewCar(30.0f);
  car.root->transform().SetRotation(Math::Euler(10.0f, 30.0f, 95.0f));  // on its side
  car.body->SetVelocity({3.0f, 1.0f, 2.0f});
  car.body->SetAngularVelocity({0.0f, 2.0f, 1.0f});
  Drive(10);
  const float yaw = Math::EulerAngles(car.root->transform().rotation()).y;
  car.controller->Reset();
  EXPECT_EQ(car.body->velocity(), glm::vec3(0.0f));
  EXPECT_GT(Upright(car), 0.999f);
  EXPECT_NEAR(Math::EulerAngles(car.root->transform().rotation()).y, yaw, 0.01f);  // heading kept
  car.root->transform().SetPosition(car.root->transform().position() + glm::vec3(0.0f, 0.5f, 0.0f));
  Drive(100);
  EXPECT_GT(Upright(car), 0.999f);
  EXPECT_LT(glm::length(car.body->velocity()), 0.05f);
  for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded());
}

TEST_F(VehicleControllerTest, ImpactEventsAreSpacedByTheIntervalInTheCarsFrame) {
  // Facing +x and ploughing through a row of loose boxes: contacts come every few steps, impact
  // events no more often than the interval, with the velocity along the car's own forward axis.
  fixtures::PlainCar car = NewCar(90.0f);
  car.controller->impactInterval = 0.5f;
  const glm::vec3 start = car.root->transform().position();
  for (int i = 0; i < 12; ++i) fixtures::MakeBox(start + glm::vec3(8.0f + 2.0f * i, 0.6f, 0.0f), glm::vec3(0.6f), 5.0f);
  std::vector<double> times;
  std::vector<VehicleImpact> impacts;
  int collisions = 0;
  // The car-frame relative velocity of every contact since the last event, as the controller should
  // be summing it.
  glm::vec3 sinceLastEvent(0.0f);
  int checkedBetween = 0;
  car.controller->onCollision.Subscribe([&](const Collision& c) {
    ++collisions;
    sinceLastEvent += car.root->transform().InverseTransformDirection(c.relativeVelocity);
  });
  car.controller->onImpact.Subscribe([&](const VehicleImpact& impact) {
    times.push_back(Time::time());
    impacts.push_back(impact);
    EXPECT_LT(glm::distance(impact.localVelocity, sinceLastEvent), 1e-3f * std::max(1.0f, glm::length(sinceLastEvent)));
    sinceLastEvent = glm::vec3(0.0f);
  });
  Launch(car, 15.0f);
  Cruise(car, 15.0f, 150, [&] {
    // Between events the velocity gathered so far is readable; right after one, that event's.
    if (sinceLastEvent != glm::vec3(0.0f)) {
      EXPECT_LT(glm::distance(car.controller->localImpactVelocity, sinceLastEvent), 1e-3f * glm::length(sinceLastEvent));
      ++checkedBetween;
    } else if (!impacts.empty()) {
      EXPECT_EQ(car.controller->localImpactVelocity, impacts.back().localVelocity);
    }
  });
  ASSERT_GE(impacts.size(), 2u);
  EXPECT_GT(collisions, static_cast<int>(impacts.size()));
  EXPECT_GT(checkedBetween, 5);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 0.5 - 1e-6);
  for (const VehicleImpact& impact : impacts) {
    EXPECT_GT(impact.localVelocity.z, 5.0f);
    EXPECT_LT(std::abs(impact.localVelocity.x), 0.5f * impact.localVelocity.z);
    EXPECT_GT(impact.localPosition.z, 1.5f);  // at the nose
  }
}

TEST_F(VehicleControllerTest, DisabledControllerAppliesNoForceAndRaisesNoEvent) {
  fixtures::PlainCar car = NewCar();
  int events = 0;
  car.controller->onCollision.Subscribe([&](const Collision&) { ++events; });
  car.controller->onImpact.Subscribe([&](const VehicleImpact&) { ++events; });
  car.controller->SetEnabled(false);
  car.controller->throttleInput = 1.0f;
  Drive(100);
  EXPECT_FALSE(car.body->isKinematic());
  EXPECT_LT(car.root->transform().position().y, 0.2f);  // no suspension: it sits on its box
  EXPECT_LT(std::abs(car.controller->speed()), 0.1f);
  fixtures::MakeBox(car.root->transform().position() + glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(0.5f), 20.0f);
  Drive(100);
  EXPECT_EQ(events, 0);
  car.controller->SetEnabled(true);
  Drive(100);
  EXPECT_GT(car.controller->speed(), 1.0f);
}

TEST_F(VehicleControllerTest, StoppedByAKinematicToggleParkedAndPutBackItDrivesOn) {
  // A car pulled into a garage: stopped dead by a kinematic toggle, controller off, moved away; later
  // put back where it was (a little above it), released and switched on again.
  fixtures::PlainCar car = NewCar();
  Launch(car, 15.0f);
  Cruise(car, 15.0f, 50);
  Transform& t = car.root->transform();
  const glm::vec3 where = t.position();
  const glm::quat heading = t.rotation();
  car.body->SetKinematic(true);
  car.body->SetKinematic(false);
  car.controller->SetEnabled(false);
  EXPECT_EQ(car.body->velocity(), glm::vec3(0.0f));
  EXPECT_EQ(car.body->angularVelocity(), glm::vec3(0.0f));

  const glm::vec3 garage = where + glm::vec3(12.0f, 0.0f, -40.0f);
  t.SetPositionAndRotation(garage, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  car.controller->throttleInput = 1.0f;  // read by no one while it is off
  Drive(100);
  EXPECT_LT(glm::distance(glm::vec2(t.position().x, t.position().z), glm::vec2(garage.x, garage.z)), 0.05f);
  EXPECT_LT(glm::length(car.body->velocity()), 0.05f);

  car.controller->throttleInput = 0.0f;
  car.body->SetKinematic(true);
  t.SetPositionAndRotation(where + glm::vec3(0.0f, 0.75f, 0.0f), heading);
  car.body->SetKinematic(false);
  car.controller->SetEnabled(true);
  Drive(100);
  EXPECT_GT(Upright(car), 0.99f);
  EXPECT_LT(glm::distance(glm::vec2(t.position().x, t.position().z), glm::vec2(where.x, where.z)), 0.05f);
  EXPECT_LT(glm::length(car.body->velocity()), 0.05f);
  for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded());
  car.controller->throttleInput = 1.0f;
  Drive(100);
  EXPECT_GT(car.controller->speed(), 3.0f);
}

// Throttle and brake together ask for a speed, the throttle's share of the top speed (30 m/s here): the
// brake bites above it and yields to the drive below it, so a car at rest pulls away. The brake alone
// always opposes the travel.
TEST_F(VehicleControllerTest, ThrottleAndBrakeTogetherGiveTheSignOfAcceleration) {
  struct Row {
    float throttle, brake;
    float startSpeed;
    int sign;  // of the change of forward speed
  };
  const Row rows[] = {
      {1.0f, 0.0f, 10.0f, +1}, {0.0f, 1.0f, 10.0f, -1}, {0.3f, 0.7f, 15.0f, -1}, {1.0f, 1.0f, 10.0f, +1},
      {0.8f, 0.1f, 10.0f, +1}, {-1.0f, 0.0f, 10.0f, -1}, {0.0f, 0.0f, 10.0f, -1}, {0.3f, 0.7f, 0.0f, +1},
      {0.2f, 0.8f, 12.0f, -1}, {-1.0f, 0.0f, 0.0f, -1}, {0.0f, 1.0f, -5.0f, +1}, {0.0f, 1.0f, 0.0f, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "throttle " << row.throttle << " brake " << row.brake << " from "
                                    << row.startSpeed);
    fixtures::PlainCar car = NewCar();
    Launch(car, row.startSpeed);
    Drive(5);
    const float before = car.controller->speed();
    car.controller->throttleInput = row.throttle;
    car.controller->brakeInput = row.brake;
    Drive(25);
    const float change = car.controller->speed() - before;
    if (row.sign > 0) {
      EXPECT_GT(change, 0.05f);
    } else if (row.sign < 0) {
      EXPECT_LT(change, -0.05f);
    } else {
      EXPECT_NEAR(car.controller->speed(), 0.0f, 0.05f);
    }
    Remove(car);
  }
}

// A traffic car turning round at a street corner: full lock (64°) from rest with half throttle and the
// brake of 1 - throttle its driver sets. It pulls away on the turn, its front wheels rolling round one
// centre (they no longer scrub against each other and hold it at walking pace).
TEST_F(VehicleControllerTest, AtFullLockFromRestHalfThrottleWithTheBrakePullsAway) {
  fixtures::PlainCar car = NewCar();
  car.controller->maxSteerAngle = 64.0f;
  car.controller->tireFriction = 1.5f;
  car.controller->maxSpeedForward = 20.0f;
  const glm::vec3 start = car.root->transform().position();
  Drive(150, [&] {
    car.controller->steerInput = 1.0f;
    car.controller->throttleInput = 0.5f;
    car.controller->brakeInput = 0.5f;
  });
  EXPECT_GT(car.controller->speed(), 0.8f);
  EXPECT_GT(glm::distance(car.root->transform().position(), start), 1.5f);
  Remove(car);
}

TEST_F(VehicleControllerTest, BrakeHoldsOnARampAndReleasedItRollsBack) {
  fixtures::PlainCar car = NewCar();
  const glm::vec3 start = car.root->transform().position();
  fixtures::MakeRamp(start + glm::vec3(0.0f, -0.45f, 3.0f), 8.0f, 30.0f, 6.0f);
  car.controller->throttleInput = 1.0f;
  ASSERT_GT(SecondsUntil([&] { return car.root->transform().position().y > start.y + 1.5f; }, 500), 0.0f);
  car.controller->throttleInput = 0.0f;
  car.controller->brakeInput = 1.0f;
  Drive(100);
  const glm::vec3 held = car.root->transform().position();
  Drive(100);
  EXPECT_LT(glm::distance(held, car.root->transform().position()), 0.05f);
  car.controller->brakeInput = 0.0f;
  Drive(100);
  EXPECT_LT(car.controller->speed(), -0.5f);  // rolling back down
  EXPECT_GT(Upright(car), 0.95f);
}

// The police tuning the game writes, on the plain car.
void ApplyPoliceTuning(VehicleController& c) {
  c.maxSpeedForward = 75.0f;
  c.maxSpeedReverse = 21.0f;
  c.maxDriveForce = 7800.0f;
  c.tireFriction = 2.5f;
  c.maxSteerAngle = 42.0f;
  c.antiRoll = 0.3f;
  c.aeroDrag = 0.2f;
  c.aeroDownforce = 1.5f;
  c.rollingResistance = 1.0f;
  c.maxDriveSlip = 9.0f;
  c.driveForceToMaxSlip = 3000.0f;
  c.forceCurveShape = 0.725f;
  c.maxBrakeForce = 6600.0f;
  c.brakeForceToMaxSlip = 1000.0f;
  c.maxBrakeSlip = 2.0f;
  c.driveBalance = 0.5f;
  c.brakeBalance = 0.7f;
  c.tireFrictionBalance = 0.55f;
  c.aeroBalance = 0.5f;
  c.handlingBias = 0.53f;
  c.tractionControl = true;
  c.tractionControlRatio = 0.75f;
  c.brakeAssist = true;
  c.brakeAssistRatio = 0.9f;
  c.steeringLimit = false;
  c.steeringAssist = true;
  c.steeringAssistRatio = 0.9f;
}

TEST_F(VehicleControllerTest, HardCorneringAndHandbrakeTurnsStayOnTheWheels) {
  struct Row {
    const char* name;
    bool police;
    float speed, steer, handbrake;
  };
  const Row rows[] = {
      {"road car, full lock at 30", false, 30.0f, 1.0f, 0.0f},
      {"road car, handbrake turn at 25", false, 25.0f, 1.0f, 1.0f},
      {"police, full lock at 40", true, 40.0f, 1.0f, 0.0f},
      {"police, full lock at 15", true, 15.0f, 1.0f, 0.0f},
      {"police, handbrake turn at 30", true, 30.0f, -1.0f, 1.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fixtures::PlainCar car = NewCar();
    if (row.police) {
      ApplyPoliceTuning(*car.controller);
      car.body->SetMass(1500.0f);
    }
    Launch(car, row.speed);
    Cruise(car, row.speed, 50);
    car.controller->steerInput = row.steer;
    car.controller->handbrakeInput = row.handbrake;
    float lowestUp = 1.0f;
    Cruise(car, row.speed, 250, [&] { lowestUp = std::min(lowestUp, Upright(car)); });
    car.controller->handbrakeInput = 0.0f;
    car.controller->steerInput = 0.0f;
    Cruise(car, row.speed, 100, [&] { lowestUp = std::min(lowestUp, Upright(car)); });
    EXPECT_GT(lowestUp, 0.85f);
    EXPECT_TRUE(std::isfinite(car.root->transform().position().x));
    Remove(car);
  }
}

TEST_F(VehicleControllerTest, HeadOnCrashStaysFinite) {
  fixtures::PlainCar a = NewCar(0.0f);
  fixtures::PlainCar b = fixtures::MakePlainCar(a.root->transform().position() + glm::vec3(0.0f, -0.45f, 40.0f), 180.0f, "Other");
  Drive(20);
  Launch(a, 30.0f);
  Launch(b, 30.0f);
  int collisions = 0;
  a.controller->onCollision.Subscribe([&](const Collision& c) {
    if (c.gameObject && c.gameObject->name() == "Other") ++collisions;
  });
  Drive(200);
  EXPECT_GE(collisions, 1);
  for (fixtures::PlainCar* car : {&a, &b}) {
    EXPECT_TRUE(std::isfinite(car->root->transform().position().y));
    EXPECT_LT(glm::length(car->body->velocity()), 40.0f);
  }
}

TEST_F(VehicleControllerTest, ClonedCarDrivesOnItsOwn) {
  fixtures::PlainCar car = NewCar();
  GameObject* rim = GameObject::Create("Rim", &car.wheels[0]->transform());
  car.wheels[0]->visual = rim;
  GameObject* copy = Instantiate(car.root, car.root->transform().position() + glm::vec3(10.0f, 0.0f, 0.0f),
                                 car.root->transform().rotation());
  auto* controller = copy->GetComponent<VehicleController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(controller->wheels().size(), 4u);
  GameObject* copiedRim = controller->wheels()[0]->visual.get();
  ASSERT_NE(copiedRim, nullptr);
  EXPECT_NE(copiedRim, rim);
  EXPECT_EQ(copiedRim->transform().root(), &copy->transform());
  EXPECT_NE(copy->GetComponent<RigidBody>()->body(), car.body->body());
  controller->throttleInput = 1.0f;
  Drive(100);
  EXPECT_GT(controller->speed(), 3.0f);
  EXPECT_NEAR(car.controller->speed(), 0.0f, 0.05f);
}

}  // namespace
