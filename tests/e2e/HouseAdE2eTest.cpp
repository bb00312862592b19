// The real program in a window (SDL's offscreen driver): leaving a game for the menu plays the house
// interstitial over the whole screen, its countdown running and its close button in the corner, and the
// game underneath holds still until it has gone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Pictures.h"
#include "RunGame.h"

TEST(HouseAdE2e, LeavingTheGameShowsTheFullScreenHouseAd) {
  const std::filesystem::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const std::string ad = (dir / "ad.png").string();
  {
    std::ofstream script(dir / "ad.txt");
    script << "1.0 click-on playArrowsButton\n"
              "5.0 click-on pauseButton\n"
              "6.0 click-on returnToMainMenuButton\n"
              "7.5 screenshot " << ad << "\n";
  }
  GameRun run = RunGame({"--play", "FreeRoam", "--car", "3", "--game-time", "60", "--seed", "1", "--script",
                         (dir / "ad.txt").string(), "--quit-after", "8"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2",
                         "WRECKWAY_DEVICE_MEMORY_MB=4096"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("HouseAds = Ready"), std::string::npos) << run.output;

  const Picture shot = LoadPicture(ad);
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 720);
  // The close button's square in the top right corner, dimmed while the countdown runs.
  EXPECT_GT(PixelsNear(shot, 1190, 10, 1270, 90, 59, 23, 24), 2000) << "the close button";
  // The card in the middle: its blue face and the yellow title on it.
  EXPECT_GT(PixelsNear(shot, 300, 200, 980, 520, 31, 51, 87), 100000) << "the card";
  EXPECT_GT(PixelsNear(shot, 440, 180, 840, 300, 255, 199, 51), 1500) << "the title";
  // Nothing of the street shows around the card: the backdrop covers it.
  EXPECT_GT(PixelsNear(shot, 0, 0, 280, 720, 8, 10, 18), 190000) << "the backdrop";
  EXPECT_GT(PixelsNear(shot, 0, 0, 1280, 2, 8, 10, 18), 2500) << "the backdrop's top edge";
  std::printf("picture in %s\n", dir.string().c_str());
}
