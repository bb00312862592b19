// The City scene run headless for two seconds: its run report carries the counts of the city's places and
// of the car templates.
#include <gtest/gtest.h>

#include "RunGame.h"

TEST(CitySceneRun, ReportsTheWorldAndTemplateCounts) {
  GameRun run = RunGame({"--headless", "--scene", "City", "--quit-after", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["scene"], "City");
  const auto& world = run.report["world"];
  const auto& templates = run.report["templates"];
  struct Count {
    const char* key;
    int atLeast;
  };
  const Count worldCounts[] = {{"waypointLines", 12}, {"waypoints", 48},   {"trafficSpawnPoints", 40},
                               {"playerSpawnPoints", 4}, {"policeSpawnPoints", 10}, {"pickupSpots", 12},
                               {"workshops", 3},       {"navPolys", 1}};
  for (const Count& c : worldCounts) {
    ASSERT_TRUE(world.contains(c.key)) << c.key;
    EXPECT_GE(world[c.key].get<int>(), c.atLeast) << c.key;
  }
  ASSERT_TRUE(world.contains("navBuildMs"));
  EXPECT_GT(world["navBuildMs"].get<double>(), 0.0);
  EXPECT_GE(templates["cars"].get<int>(), 32);
  EXPECT_GE(templates["police"].get<int>(), 3);
}
