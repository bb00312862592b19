// The City scene run headless for two seconds by the real program: its run report carries the counts of
// the city's places and of the car templates. The city is generated from its own fixed seed, so the counts
// are exact; a change to the city's generator or its file changes them on purpose, here in the same commit.
#include <gtest/gtest.h>

#include "RunGame.h"

TEST(CitySceneRun, ReportsTheWorldAndTemplateCounts) {
  GameRun run = RunGame({"--headless", "--scene", "City", "--seed", "1", "--quit-after", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["scene"], "City");
  const auto& world = run.report["world"];
  const auto& templates = run.report["templates"];
  struct Count {
    const char* key;
    int exactly;
  };
  const Count worldCounts[] = {{"waypointLines", 16},    {"waypoints", 840},        {"trafficSpawnPoints", 60},
                               {"playerSpawnPoints", 6}, {"policeSpawnPoints", 14}, {"pickupSpots", 16},
                               {"workshops", 3},         {"navPolys", 409}};
  for (const Count& c : worldCounts) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(world.contains(c.key));
    EXPECT_EQ(world[c.key].get<int>(), c.exactly);
  }
  // How long the navigation mesh took is wall-clock time: reported, not judged (bench/ measures it).
  EXPECT_TRUE(world.contains("navBuildMs"));
  EXPECT_EQ(templates["cars"].get<int>(), 34);
  EXPECT_EQ(templates["police"].get<int>(), 4);
}
