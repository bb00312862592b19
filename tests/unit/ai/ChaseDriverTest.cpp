// The chase driver in the real city: a police car in its role finds its way to the player's car every
// physics step, keeps one path's corner markers, steers straight at a target it has no path to, backs out
// when it stood too long, is put back on its wheels, and rams a player who stands still.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "InProcessGame.h"
#include "ai/NodeWayPointManager.h"
#include "ai/VehicleChaseInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/PlayerManager.h"

namespace {

// Nothing outlives a test: SetUp builds a new game for each one and runs ten frames before the
// body starts. The helpers below look their singletons up when called, so they answer for the game
// that is running then.
class ChaseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<InProcessGame>(std::vector<std::string>{"--headless", "--play", "FreeRoam", "--car", "0",
                                                                      "--script", "/dev/null"});
    for (int i = 0; i < 10; ++i) game_->StepFrame();
  }
  /// A police car in its role on the player's lane, `behind` metres behind the player's car.
  PlayerManager* PoliceCar(float behind) {
    FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
    // A missing session, player, template or hub makes this return null instead of crashing, which
    // is why the tests assert on the result before they touch the car.
    if (!session || !session->player) return nullptr;
    const Transform& player = session->player->transform();
    auto tmpl = Resources::Load("Player/Police/Police_Cruiser");
    if (!tmpl) return nullptr;
    // The offset runs straight back along the player's heading, not along the road: with `behind`
    // = 120 the car stands 120 m back, turned the same way as the player and 0.35 m higher.
    GameObject* car = Instantiate(*tmpl, player.position() - player.forward() * behind + glm::vec3(0, 0.35f, 0),
                                  player.rotation());
    // The name is more than a label. Markers() finds a car's path markers by it, and the first
    // test spells it out again once the car is destroyed.
    car->SetName("Police_BOT__7");
    auto* hub = car->GetComponent<PlayerManager>();
    if (hub) hub->Init(VariantType::PoliceAi);
    return hub;
  }
  static std::vector<GameObject*> Markers(const std::string& car) {
    std::vector<GameObject*> found;
    NodeWayPointManager* network = NodeWayPointManager::Instance();
    if (!network || !network->waypointsParent) return found;
    const Transform& parent = network->waypointsParent->transform();
    for (int i = 0; i < parent.childCount(); ++i) {
      GameObject* child = parent.GetChild(i)->gameObject();
      // Searching backwards from position 0 can match at the very start and nowhere else, so this
      // is a "starts with" test. Markers of other cars under the same parent are passed over, and
      // the child order is kept, which the index checks in the first test depend on.
      if (child->name().rfind(car + "_NEXT_TARGET_", 0) == 0) found.push_back(child);
    }
    return found;
  }
  std::unique_ptr<InProcessGame> game_;
};

TEST_F(ChaseDriverTest, EachStepReplacesThePathMarkersAndSteersAtTheSecond) {
  PlayerManager* car = PoliceCar(120.0f);
  ASSERT_NE(car, nullptr);
  VehicleChaseInput* driver = car->vehicleChaseInput.get();
  ASSERT_TRUE(driver && driver->enabled());
  game_->StepFrame();
  EXPECT_EQ(driver->currentTarget.get(), FreeRoamManagerCar::Instance()->player->gameObject())
      << "a police template chases the player at once";
  // The path is compared over 30 frames because leftovers would show only with time: if old
  // markers stayed, their number would outgrow the points of the current path.
  for (int frame = 0; frame < 30; ++frame) {
    game_->StepFrame();
    const std::vector<GameObject*> markers = Markers(car->gameObject()->name());
    ASSERT_FALSE(driver->pathPoints.empty());
    ASSERT_EQ(markers.size(), driver->pathPoints.size()) << "one path's markers, not piled up";
    for (size_t i = 0; i < markers.size(); ++i) {
      EXPECT_EQ(markers[i]->name(), car->gameObject()->name() + "_NEXT_TARGET_" + std::to_string(i));
      EXPECT_LT(glm::distance(markers[i]->transform().position(), driver->pathPoints[i]), 1e-3f);
      EXPECT_EQ(markers[i]->transform().localScale(), glm::vec3(4.0f));
    }
    // Steering goes for marker 1 when there are two or more, and falls back on marker 0 for a path
    // of a single point. Five markers give index 1, one marker gives index 0.
    EXPECT_EQ(driver->currentSubTarget.get(), driver->pathMarkers.size() >= 2 ? driver->pathMarkers[1].get()
                                                                                  : driver->pathMarkers[0].get());
  }
  EXPECT_GT(car->driveController->speed(), 2.0f) << "on its way";
  // The frame after Destroy lets the removal take effect before the markers are looked up. The
  // literal name is used because the car can no longer be asked for its own.
  Destroy(car->gameObject());
  game_->StepFrame();
  EXPECT_TRUE(Markers("Police_BOT__7").empty()) << "a removed car leaves no markers";
}

TEST_F(ChaseDriverTest, WithoutAPathItSteersStraightAtItsTarget) {
  PlayerManager* car = PoliceCar(60.0f);
  ASSERT_NE(car, nullptr);
  VehicleChaseInput* driver = car->vehicleChaseInput.get();
  game_->StepFrame();
  // Far above the city, off the navigation mesh, to the car's right.
  GameObject* beacon = GameObject::Create("Beacon");
  // Seen from the car the beacon is 300 m to the right and 0 m ahead, an angle of 90 degrees. The
  // 200 m of height must not change that, and the 5 degrees of tolerance leave room for the car
  // moving during the frame.
  beacon->transform().SetPosition(car->transform().position() + car->transform().right() * 300.0f +
                                  glm::vec3(0.0f, 200.0f, 0.0f));
  // The target is swapped after the first frame, since by then the driver has taken the player as
  // its target. The checks below also show that the next step keeps the one set here.
  driver->currentTarget = beacon;
  game_->StepFrame();
  EXPECT_TRUE(driver->pathPoints.empty());
  EXPECT_EQ(driver->currentSubTarget.get(), beacon);
  EXPECT_NEAR(driver->targetAngle, 90.0f, 5.0f);
  EXPECT_FLOAT_EQ(car->driveController->steerInput, 1.0f);
}

// Held still, the car backs out after 3 s of standing, for exactly 2 s, without the brake.
TEST_F(ChaseDriverTest, StuckForThreeSecondsItBacksOutForTwo) {
  PlayerManager* car = PoliceCar(150.0f);
  ASSERT_NE(car, nullptr);
  VehicleChaseInput* driver = car->vehicleChaseInput.get();
  RigidBody* body = car->rigidBody.get();
  game_->StepFrame();
  const double start = Time::time();
  // The body is made kinematic again before each step so that it stays held throughout. The 5 s
  // limit turns a driver that never backs out into a failed assertion rather than an endless loop.
  while (!driver->throttleBack && Time::time() < start + 5.0) {
    body->SetKinematic(true);
    game_->StepFrame();
  }
  ASSERT_TRUE(driver->throttleBack);
  EXPECT_NEAR(Time::time() - start, 3.0, 0.1);
  body->SetKinematic(false);
  const double backing = Time::time();
  // `last` is the latest time at which the car was still backing out, so `last - backing` leaves
  // out the frame in which it stopped. It starts equal to `backing`, so a manoeuvre that ends at
  // once measures 0 s and fails.
  double last = backing;
  while (driver->throttleBack && Time::time() < backing + 4.0) {
    game_->StepFrame();
    // The flag is asked again because the step just taken may have ended the manoeuvre, and full
    // reverse without brake is expected only while it lasts.
    if (driver->throttleBack) {
      last = Time::time();
      EXPECT_FLOAT_EQ(car->driveController->throttleInput, -1.0f);
      EXPECT_FLOAT_EQ(car->driveController->brakeInput, 0.0f);
    }
  }
  EXPECT_NEAR(last - backing, 2.0, 0.1) << "backs out for 2 s";
  EXPECT_FLOAT_EQ(driver->currentThrottleBackTime, 0.0f);
}

TEST_F(ChaseDriverTest, OnItsRoofItIsPutBackOnItsWheelsAfterItsWait) {
  PlayerManager* car = PoliceCar(150.0f);
  ASSERT_NE(car, nullptr);
  game_->StepSeconds(0.5);
  Transform& t = car->transform();
  // Multiplying on the right rolls the car about its own long axis, whatever way it faces. The 1.5
  // m lift makes room for the roof to come down on the road.
  t.SetPositionAndRotation(t.position() + glm::vec3(0.0f, 1.5f, 0.0f), t.rotation() * Math::Euler(0.0f, 0.0f, 180.0f));
  car->rigidBody->SetVelocity(glm::vec3(0.0f));
  // The wait is counted in physics steps, the uprighting's delay in game time.
  const double flipped = Time::time();
  while (glm::dot(t.up(), glm::vec3(0, 1, 0)) < 0.0f && Time::time() < flipped + 12.0) game_->StepFrame();
  // The loop stops as soon as the up axis is level or higher, while this asks for less than about
  // 26 degrees of tilt. A car caught halfway through a slow roll would therefore fail.
  EXPECT_GT(car->transform().up().y, 0.9f) << "upright again";
  EXPECT_GT(Time::time() - flipped, 7.0) << "only after its wait";
  EXPECT_LT(Time::time() - flipped, 9.0);
}

TEST_F(ChaseDriverTest, ItRamsAPlayerWhoStandsStill) {
  PlayerManager* car = PoliceCar(80.0f);
  ASSERT_NE(car, nullptr);
  GameObject* player = FreeRoamManagerCar::Instance()->player->gameObject();
  int contacts = 0;
  car->driveController->onCollision.Subscribe(car->gameObject(), [&](const Collision& c) {
    // The collision may name a part of the player's car, so its root is compared. Hits on walls or
    // traffic are not counted.
    if (c.gameObject && c.gameObject->transform().root() == &player->transform()) ++contacts;
  });
  const double start = Time::time();
  while (contacts == 0 && Time::time() < start + 40.0) game_->StepFrame();
  EXPECT_GT(contacts, 0) << "the police car drives into the player's car";
}

}  // namespace
