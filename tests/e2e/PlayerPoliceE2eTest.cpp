// The police patrol through the real program in a window (SDL's offscreen driver), with the autopilot at
// the wheel: ten seconds in, the patrol car is put just behind the offender and the chase camera shows it
// ahead with the red arrow over it, the minimap marks it in red just ahead of the player, and the
// countdown panel on the right shows the seconds left over its red bar. The picture is kept to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Pictures.h"
#include "RunGame.h"

namespace {

// Boxes of the 1280 x 720 screen: the street ahead above the player's car, the minimap's panel, and the
// countdown panel under the buttons on the right.
constexpr int kStreetLeft = 380, kStreetTop = 60, kStreetRight = 900, kStreetBottom = 330;
constexpr int kMapLeft = 20, kMapTop = 176, kMapSize = 212;
constexpr int kPanelLeft = 925, kPanelTop = 175, kPanelRight = 1255, kPanelBottom = 255;

}  // namespace

TEST(PlayerPoliceE2e, TheOffenderShowsWithItsArrowOnTheMapAndOnTheCountdown) {
  const std::filesystem::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const std::string shot = (dir / "offender.png").string();
  {
    std::ofstream script(dir / "shots.txt");
    script << "10.0 teleport player offender\n"
           << "10.6 screenshot " << shot << "\n";
  }
  GameRun run = RunGame({"--play", "PlayerPolice", "--car", "0", "--autopilot", "--size", "1280x720", "--game-time",
                         "120", "--script", (dir / "shots.txt").string(), "--quit-after", "11"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  SCOPED_TRACE(run.report["playerPolice"].dump() + " " + run.report["minimap"].dump());
  EXPECT_EQ(run.report["playerPolice"]["picked"], 1);
  EXPECT_EQ(run.report["minimap"]["blips"]["Target"], 1) << "the offender is marked";
  EXPECT_NE(run.output.find("the car stands behind the offender"), std::string::npos) << run.output;

  const Picture p = LoadPicture(shot);
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);
  EXPECT_GT(DistinctColours(p), 500u) << "a street, not a blank screen";
  EXPECT_GT(PixelsNear(p, kStreetLeft, kStreetTop, kStreetRight, kStreetBottom, 217, 20, 15), 400)
      << "the arrow over the offender ahead";
  EXPECT_GT(PixelsNear(p, kMapLeft, kMapTop, kMapLeft + kMapSize, kMapTop + kMapSize, 255, 0, 0), 60)
      << "the offender's marker on the minimap";
  EXPECT_GT(PixelsNear(p, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, 199, 56, 46), 2500)
      << "the countdown's bar, most of it full";
  std::printf("picture in %s\n", shot.c_str());
}
