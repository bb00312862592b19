// The drivable city as a demo runs it: the autopilot takes the player's car through the generated city
// for two minutes of game time, headless, and the run report says how it went.
#include <gtest/gtest.h>

#include <string>

#include "RunGame.h"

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
  EXPECT_GT(world["navPolys"].get<int>(), 500);
  EXPECT_GE(run.report["templates"]["cars"].get<int>(), 32);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutopilotRun, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& seed) { return "Seed" + std::to_string(seed.param); });

// Thirty parked cars the player shoves about: the run still ends well and the report counts them.
TEST(DrivableCity, ThirtyParkedCarsToCrashInto) {
  GameRun run = RunGame({"--headless", "--scene", "Testing", "--autopilot", "--seed", "2", "--parked-cars", "30",
                         "--quit-after", "30"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  SCOPED_TRACE(run.report.dump(2));
  EXPECT_EQ(run.report["testing"]["parkedCars"].get<int>(), 30);
  EXPECT_TRUE(run.report["player"]["upright"].get<bool>());
}
