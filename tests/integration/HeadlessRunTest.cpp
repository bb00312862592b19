#include <gtest/gtest.h>

#include "RunGame.h"

// The game opens headless from its first scene: the preloader moves on to the menu.
TEST(HeadlessRun, StartsAtThePreloaderAndReachesTheMenu) {
  GameRun run = RunGame({"--headless", "--quit-after", "3", "--seed", "4"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["scene"], "MainMenu");
  EXPECT_EQ(run.report["seed"], 4);
  EXPECT_NEAR(run.report["simSeconds"].get<double>(), 3.0, 0.05);
  EXPECT_GT(run.report["frames"].get<int>(), 150);
  for (const char* key : {"wallSeconds", "framesPerWallSecond", "peakRssMb"}) EXPECT_TRUE(run.report.contains(key)) << key;
  EXPECT_TRUE(run.report["frameMs"].contains("p99"));
}

TEST(HeadlessRun, RefusesAnUnknownSceneAndBadOptions) {
  EXPECT_EQ(RunGame({"--headless", "--scene", "Nowhere", "--quit-after", "1"}).exitCode, 2);
  EXPECT_EQ(RunGame({"--headless", "--seed", "many"}).exitCode, 2);
}
