// The traffic driver in the real city: a traffic car given its role drives its waypoint line along the
// navigation mesh, reaching waypoint after waypoint of the same line on its wheels; a car held still backs
// out once the times it stood add up to 3 s; a car on its side is put back on its wheels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "InProcessGame.h"
#include "ai/NodeWayPointManager.h"
#include "ai/NodeWaypoint.h"
#include "ai/VehicleBotInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/PlayerManager.h"

namespace {

/// A game in the city (its clock stopped before the countdown: traffic drives all the same).
class TrafficDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<InProcessGame>(std::vector<std::string>{"--headless", "--play", "FreeRoam", "--car", "0",
                                                                      "--script", "/dev/null"});
    for (int i = 0; i < 10; ++i) game_->StepFrame();
  }
  /// A traffic car in its role at the `index`-th traffic spawn point, or with `facingItsLine` at the first
  /// spawn point from `index` on whose nearest waypoint starts a stretch of line ahead of it (on a two-way
  /// street the nearest waypoint may belong to the other lane's line).
  PlayerManager* TrafficCar(int index, bool facingItsLine = false) {
    FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
    NodeWayPointManager* network = NodeWayPointManager::Instance();
    if (!session || !network) return nullptr;
    for (; facingItsLine && index < static_cast<int>(session->aiSpawnPositions.size()); ++index) {
      const GameObject& point = *session->aiSpawnPositions[static_cast<size_t>(index)];
      NodeWaypoint* nearest = network->GetNearestWaypointFrom(point);
      if (!nearest || nearest->next.empty() || !nearest->next[0] || !nearest->next[0]->next[0]) continue;
      const Transform& after = nearest->next[0]->next[0]->transform();
      const glm::vec3 ahead = point.transform().InverseTransformPoint(after.position());
      if (ahead.z > 5.0f && std::abs(ahead.x) < 0.5f * ahead.z) break;
    }
    if (static_cast<int>(session->aiSpawnPositions.size()) <= index) return nullptr;
    const Transform& spawn = session->aiSpawnPositions[static_cast<size_t>(index)]->transform();
    auto tmpl = Resources::Load("Player/Vehicles/Sedan_Regent");
    if (!tmpl) return nullptr;
    GameObject* car = Instantiate(*tmpl, spawn.position() + glm::vec3(0, 0.3f, 0), spawn.rotation());
    car->SetName("Traffic" + std::to_string(index));
    auto* hub = car->GetComponent<PlayerManager>();
    if (hub) hub->Init(VariantType::Ai);
    return hub;
  }
  std::unique_ptr<InProcessGame> game_;
};

TEST_F(TrafficDriverTest, ATrafficCarDrivesItsLineWaypointAfterWaypoint) {
  ASSERT_NE(NodeWayPointManager::Instance(), nullptr);
  ASSERT_GT(NodeWayPointManager::Instance()->waypoints.size(), 100u);
  // A car whose first waypoint lies ahead.
  PlayerManager* car = TrafficCar(0, true);
  ASSERT_NE(car, nullptr);
  VehicleBotInput* driver = car->vehicleBotInput.get();
  ASSERT_NE(driver, nullptr);
  ASSERT_TRUE(driver->nodeTarget) << "heads for the nearest waypoint at once";
  const std::string line = driver->nodeTarget->lineId;
  const glm::vec3 start = car->transform().position();
  std::set<const NodeWaypoint*> reached;
  const NodeWaypoint* last = driver->nodeTarget.get();
  for (int frame = 0; frame < 30 * 40; ++frame) {
    game_->StepFrame();
    if (driver->nodeTarget.get() != last) {
      last = driver->nodeTarget.get();
      reached.insert(last);
      EXPECT_EQ(last->lineId, line) << "a car keeps to its line";
    }
  }
  // Along its own line, waypoint after waypoint, round its corners.
  EXPECT_GE(reached.size(), 10u) << "waypoints reached in 40 s";
  EXPECT_GT(glm::distance(car->transform().position(), start), 30.0f);
  EXPECT_GT(glm::dot(car->transform().up(), glm::vec3(0, 1, 0)), 0.8f) << "on its wheels";
  EXPECT_LE(car->driveController->speed(), 20.5f) << "traffic keeps to its top speed";
}

TEST_F(TrafficDriverTest, StandingTimesAddUpUntilTheCarBacksOutForTwoSeconds) {
  PlayerManager* car = TrafficCar(5);
  ASSERT_NE(car, nullptr);
  VehicleBotInput* driver = car->vehicleBotInput.get();
  ASSERT_NE(driver, nullptr);
  RigidBody* body = car->rigidBody.get();
  // Held still for 1 s, let go for a moment, then held again: the backing out starts at 3 s of standing
  // (game time, as the driver counts it).
  auto hold = [&](double seconds) {
    const double until = Time::time() + seconds;
    while (Time::time() < until - 1e-6) {
      body->SetKinematic(true);
      game_->StepFrame();
    }
  };
  hold(1.0);
  EXPECT_FALSE(driver->throttleBack);
  body->SetKinematic(false);
  game_->StepFrame();
  EXPECT_NEAR(driver->currentThrottleBackTime, 1.0f, 0.2f) << "kept, not cleared by moving";
  hold(1.6);
  EXPECT_FALSE(driver->throttleBack);
  hold(0.6);
  EXPECT_TRUE(driver->throttleBack) << "1 s and 2 s of standing make 3";
  body->SetKinematic(false);
  game_->StepFrame();
  EXPECT_FLOAT_EQ(car->driveController->throttleInput, -1.0f);
  EXPECT_FLOAT_EQ(car->driveController->brakeInput, 0.0f) << "backing out brakes nothing";
  game_->StepSeconds(1.4);
  EXPECT_FLOAT_EQ(car->driveController->brakeInput, 0.0f);
  EXPECT_LT(car->driveController->speed(), -1.0f) << "it really backs out";
  EXPECT_TRUE(driver->throttleBack) << "backs out for 2 s";
  game_->StepSeconds(0.8);
  EXPECT_FALSE(driver->throttleBack) << "and no longer";
  EXPECT_LT(driver->currentThrottleBackTime, 0.5f) << "the standing count starts again";
}

// A waypoint that leads nowhere, or a city without waypoints, leaves the driver without a target: the
// agent is sent to the origin and the steering stays as it was. A car tuned with no top speed or no
// steering lock gets no throttle or steering, never a NaN.
TEST_F(TrafficDriverTest, NoTargetAndNoTuningGiveSafeInputs) {
  NodeWayPointManager* network = NodeWayPointManager::Instance();
  ASSERT_NE(network, nullptr);
  PlayerManager* car = TrafficCar(2);
  ASSERT_NE(car, nullptr);
  VehicleBotInput* driver = car->vehicleBotInput.get();
  ASSERT_TRUE(driver && driver->nodeTarget);
  game_->StepSeconds(0.5);

  NodeWaypoint* deadEnd = driver->nodeTarget.get();
  deadEnd->next.clear();
  driver->GetTarget();
  EXPECT_FALSE(driver->currentTarget) << "a waypoint with no next gives no target";
  EXPECT_FALSE(driver->nodeTarget);
  const float angle = driver->targetAngle;
  game_->StepSeconds(0.5);
  EXPECT_FALSE(driver->currentTarget);
  EXPECT_FLOAT_EQ(driver->targetAngle, angle) << "no target: the steering angle stays";

  struct Row {
    const char* what;
    float topSpeed, lock;
  };
  for (const Row& row : {Row{"no top speed", 0.0f, 64.0f}, Row{"no steering lock", 20.0f, 0.0f},
                         Row{"neither", 0.0f, 0.0f}}) {
    SCOPED_TRACE(row.what);
    PlayerManager* tuned = TrafficCar(3);
    ASSERT_NE(tuned, nullptr);
    game_->StepFrame();
    tuned->driveController->maxSpeedForward = row.topSpeed;
    tuned->driveController->maxSteerAngle = row.lock;
    game_->StepSeconds(0.5);
    const VehicleController& c = *tuned->driveController;
    EXPECT_TRUE(std::isfinite(c.throttleInput) && std::isfinite(c.brakeInput) && std::isfinite(c.steerInput));
    if (row.topSpeed == 0.0f) {
      EXPECT_FLOAT_EQ(c.throttleInput, 0.0f);
    }
    if (row.lock == 0.0f) {
      EXPECT_FLOAT_EQ(c.steerInput, 0.0f);
    }
    Destroy(tuned->gameObject());
    game_->StepFrame();
  }

  network->waypoints.clear();
  PlayerManager* lost = TrafficCar(4);
  ASSERT_NE(lost, nullptr);
  EXPECT_FALSE(lost->vehicleBotInput->currentTarget) << "no waypoints, no target";
  game_->StepSeconds(0.5);
  EXPECT_TRUE(std::isfinite(lost->driveController->steerInput));
}

TEST_F(TrafficDriverTest, ACarOnItsSideIsPutBackOnItsWheels) {
  PlayerManager* car = TrafficCar(7);
  ASSERT_NE(car, nullptr);
  game_->StepSeconds(0.5);
  Transform& t = car->transform();
  // On its roof (a roll of 180 degrees lies in the 60 to 300 the driver checks), at rest.
  t.SetPositionAndRotation(t.position() + glm::vec3(0.0f, 1.5f, 0.0f), t.rotation() * Math::Euler(0.0f, 0.0f, 180.0f));
  car->rigidBody->SetVelocity(glm::vec3(0.0f));
  game_->StepSeconds(6.0);
  EXPECT_LT(glm::dot(t.up(), glm::vec3(0, 1, 0)), -0.5f) << "still on its roof before the wait is up";
  game_->StepSeconds(4.0);
  EXPECT_GT(glm::dot(t.up(), glm::vec3(0, 1, 0)), 0.9f) << "upright a little over 8 s after turning over";
}

}  // namespace
