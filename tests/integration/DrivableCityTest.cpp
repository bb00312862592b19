// The drivable city as a demo runs it: the autopilot takes the player's car through the generated city
// for two minutes of game time, headless, and the run report says how it went.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "InProcessGame.h"
#include "RunGame.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "scenes/ParkedSpot.h"

class AutopilotRun : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotRun, DrivesFarAndFastAndEndsOnItsWheels) {
  const int seed = GetParam();
  GameRun run = RunGame(
      {"--headless", "--scene", "Testing", "--autopilot", "--seed", std::to_string(seed), "--quit-after", "120"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["scene"], "Testing");
  EXPECT_EQ(run.report["seed"], seed);
  const double simSeconds = run.report["simSeconds"].get<double>();
  EXPECT_NEAR(simSeconds, 120.0, 0.1);

  const auto& player = run.report["player"];
  ASSERT_TRUE(player.is_object()) << run.report.dump(2);
  SCOPED_TRACE(player.dump());
  EXPECT_GE(player["distanceMeters"].get<double>(), 1500.0);
  EXPECT_GE(player["maxSpeedKmh"].get<double>(), 50.0);
  EXPECT_LT(player["secondsStuck"].get<double>(), 0.1 * simSeconds);
  EXPECT_TRUE(player["upright"].get<bool>());

  // The scene is the whole city, not a test track.
  const auto& world = run.report["world"];
  EXPECT_GE(world["waypointLines"].get<int>(), 12);
  EXPECT_GE(world["trafficSpawnPoints"].get<int>(), 40);
  EXPECT_GT(world["navPolys"].get<int>(), 200);
  EXPECT_GE(run.report["templates"]["cars"].get<int>(), 32);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutopilotRun, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& seed) { return "Seed" + std::to_string(seed.param); });

// Thirty parked cars along the kerbs: the run still ends well and the report counts them. The autopilot
// mostly drives around them; the ram below is the test of a hit.
TEST(DrivableCity, ThirtyParkedCarsToCrashInto) {
  GameRun run = RunGame({"--headless", "--scene", "Testing", "--autopilot", "--seed", "2", "--parked-cars", "30",
                         "--quit-after", "30"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  SCOPED_TRACE(run.report.dump(2));
  EXPECT_EQ(run.report["testing"]["parkedCars"].get<int>(), 30);
  EXPECT_TRUE(run.report["player"]["upright"].get<bool>());
}

// The player's car driven straight at a parked car a few car lengths up its lane: the parked car is
// shoved off its spot and the run report counts it.
TEST(DrivableCity, RammingAParkedCarShovesItAndTheReportCountsIt) {
  InProcessGame game({"--headless", "--scene", "Testing", "--seed", "1", "--parked-cars", "0"});
  ASSERT_TRUE(game.started());
  game.StepFrame();  // the scene is built in the first frame
  GameObject* car = GameObject::FindWithTag("BodyPlayer");
  ASSERT_NE(car, nullptr);
  game.StepSeconds(0.5);  // settled on its wheels
  const glm::vec3 forward = car->transform().forward();
  const glm::vec3 spot = car->transform().position() + 25.0f * glm::normalize(glm::vec3(forward.x, 0.0f, forward.z));
  const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  const auto& specs = VehicleTemplates::Specs();
  const auto parked = std::find_if(specs.begin(), specs.end(), [](const VehicleSpec& s) { return !s.police; });
  ASSERT_NE(parked, specs.end());
  const auto model = VehicleTemplates::Find(parked->name, false);
  ASSERT_TRUE(model);
  SpawnParkedCar(model, spot + glm::vec3(0.0f, 0.3f, 0.0f), yaw, nullptr);
  game.StepSeconds(1.0);  // the parked car settles on its springs where it was put
  ASSERT_EQ(CountParkedCars().pushed, 0) << "a parked car stays put until it is hit";

  Input::SetKey(KeyCode::W, true);  // full throttle, no steering
  game.StepSeconds(8.0);
  Input::SetKey(KeyCode::W, false);
  const nlohmann::json report = game.Report();
  ASSERT_TRUE(report.is_object());
  SCOPED_TRACE(report.dump(2));
  EXPECT_EQ(report["testing"]["parkedCars"].get<int>(), 1);
  EXPECT_EQ(report["testing"]["parkedCarsPushed"].get<int>(), 1);
  EXPECT_TRUE(report["player"]["upright"].get<bool>());
}
