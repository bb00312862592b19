// A computer car's figures for the run report: what counts as a waypoint reached (a move on to one of the
// waypoint's successors, not a fresh start after the car was moved), reversals and put-backs counted once
// each, a police car's touches of the player's car in one ram counted as one, and every car's entry kept
// in the report after the car is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InProcessGame.h"
#include "ai/CarTripRecorder.h"
#include "ai/NodeWayPointManager.h"
#include "ai/NodeWaypoint.h"
#include "ai/VehicleBotInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/PlayerManager.h"

namespace {

/// A free-roam game in the city, its clock stopped before the countdown.
class CarTripRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<InProcessGame>(std::vector<std::string>{"--headless", "--play", "FreeRoam", "--car", "0",
                                                                      "--script", "/dev/null"});
    for (int i = 0; i < 10; ++i) game_->StepFrame();
  }
  GameObject* Car(const std::string& path, const std::string& name, VariantType role) {
    FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
    if (!session || session->aiSpawnPositions.empty()) return nullptr;
    auto tmpl = Resources::Load(path);
    if (!tmpl) return nullptr;
    const Transform& at = session->aiSpawnPositions[0]->transform();
    GameObject* car = Instantiate(*tmpl, at.position() + glm::vec3(0, 0.3f, 0), at.rotation());
    if (auto* hub = car->GetComponent<PlayerManager>()) hub->Init(role);
    car->SetName(name);
    return car;
  }
  static const nlohmann::json* Entry(const nlohmann::json& cars, const std::string& name) {
    for (const auto& car : cars)
      if (car["name"] == name) return &car;
    return nullptr;
  }
  std::unique_ptr<InProcessGame> game_;
};

}  // namespace

TEST_F(CarTripRecorderTest, CountsReachedWaypointsReversalsAndPutBacksOnceEach) {
  GameObject* car = Car("Player/Vehicles/Sedan_Regent", "BOT_Counted", VariantType::Ai);
  ASSERT_NE(car, nullptr);
  auto* driver = car->GetComponent<VehicleBotInput>();
  auto* recorder = car->GetComponent<CarTripRecorder>();
  ASSERT_TRUE(driver && recorder && driver->nodeTarget);
  game_->StepFrame();
  driver->useNavigator = false;  // the driver plans nothing itself: its target changes only here
  const int before = recorder->Trip().waypointsReached;

  // On to a successor: reached. A fresh start from some other waypoint (the car moved ahead): not.
  NodeWaypoint* from = driver->nodeTarget.get();
  ASSERT_FALSE(from->next.empty());
  driver->nodeTarget = from->next[0];
  game_->StepFrame();
  EXPECT_EQ(recorder->Trip().waypointsReached, before + 1);
  NodeWayPointManager* network = NodeWayPointManager::Instance();
  NodeWaypoint* elsewhere = nullptr;
  for (const Ref<NodeWaypoint>& w : network->waypoints)
    if (w && w.get() != from && w.get() != driver->nodeTarget.get() && w.get() != from->next[0]->next[0].get()) {
      elsewhere = w.get();
      break;
    }
  ASSERT_NE(elsewhere, nullptr);
  driver->nodeTarget = elsewhere;
  game_->StepFrame();
  EXPECT_EQ(recorder->Trip().waypointsReached, before + 1);

  // Backing out and putting back are counted as they begin and as they end, however long they last.
  const int reversals = recorder->Trip().reversals, uprightings = recorder->Trip().uprightings;
  for (bool backing : {true, true, false, true, false}) {
    driver->throttleBack = backing;
    game_->StepFrame();
  }
  EXPECT_EQ(recorder->Trip().reversals, reversals + 2);
  for (bool resetting : {true, true, false, false}) {
    driver->resetting = resetting;
    game_->StepFrame();
  }
  EXPECT_EQ(recorder->Trip().uprightings, uprightings + 1);

  // Gone, the car keeps its entry.
  Destroy(car);
  game_->StepFrame();
  const nlohmann::json report = game_->Report();
  const nlohmann::json* entry = Entry(report["traffic"]["cars"], "BOT_Counted");
  ASSERT_NE(entry, nullptr) << report["traffic"].dump();
  EXPECT_EQ((*entry)["waypointsReached"], before + 1);
  EXPECT_EQ((*entry)["reversals"], reversals + 2);
  EXPECT_GT((*entry)["aliveSeconds"].get<double>(), 0.0);
  EXPECT_GE((*entry)["slowShare"].get<double>(), 0.0);
  EXPECT_LE((*entry)["slowShare"].get<double>(), 1.0);
}

TEST_F(CarTripRecorderTest, APoliceCarsTouchesInOneRamAreOneContact) {
  GameObject* car = Car("Player/Police/Police_Cruiser", "Police_Counted", VariantType::PoliceAi);
  ASSERT_NE(car, nullptr);
  auto* recorder = car->GetComponent<CarTripRecorder>();
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  ASSERT_TRUE(recorder && session && session->player);
  Collision withPlayer;
  withPlayer.gameObject = session->player->gameObject();
  Collision withOther;
  withOther.gameObject = car;  // anything but the player's car

  recorder->OnCollisionEnter(withPlayer);
  recorder->OnCollisionEnter(withPlayer);  // another pair of parts of the same ram
  recorder->OnCollisionEnter(withOther);
  EXPECT_EQ(recorder->Trip().contacts, 1);
  game_->StepSeconds(CarTripRecorder::kContactGapSeconds + 0.2);
  recorder->OnCollisionEnter(withPlayer);
  EXPECT_EQ(recorder->Trip().contacts, 2);

  game_->StepFrame();
  const nlohmann::json report = game_->Report();
  const nlohmann::json* entry = Entry(report["police"]["cars"], "Police_Counted");
  ASSERT_NE(entry, nullptr) << report["police"].dump();
  EXPECT_EQ((*entry)["contacts"], 2);
  EXPECT_GT((*entry)["minDistance"].get<double>(), 0.0);
  EXPECT_EQ(Entry(report["traffic"]["cars"], "Police_Counted"), nullptr) << "police are not traffic";
}
