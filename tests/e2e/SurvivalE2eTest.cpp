// A survival game through the real program in a window (SDL's offscreen driver), with the autopilot at
// the wheel and five police cars after it: the arrow floats over the car and points at the checkpoint,
// whose ring, posts and beam stand on the road ahead, and the minimap marks it. The pictures are the chase
// camera 25 s into the run, the checkpoint on the road just ahead with the arrow pointing into it, and
// 30 s in, the arrow turned to the side, to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Pictures.h"
#include "RunGame.h"

namespace {

// Where the arrow shows on the 1280 x 720 screen: over the car, in the middle, below the HUD's top row.
constexpr int kArrowLeft = 300, kArrowTop = 60, kArrowRight = 980, kArrowBottom = 400;

}  // namespace

TEST(SurvivalE2e, TheArrowOverTheCarPointsTheWayToTheCheckpoint) {
  const std::filesystem::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const std::string early = (dir / "early.png").string(), later = (dir / "later.png").string();
  {
    std::ofstream script(dir / "shots.txt");
    script << "25.0 screenshot " << early << "\n"
           << "30.0 screenshot " << later << "\n";
  }
  GameRun run = RunGame({"--play", "Survival", "--car", "0", "--autopilot", "--seed", "2", "--size", "1280x720",
                         "--game-time", "120", "--script", (dir / "shots.txt").string(), "--quit-after", "31"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["minimap"]["blips"]["Checkpoint"], 1) << run.report["minimap"].dump();
  EXPECT_TRUE(run.report["survival"].is_object());

  for (const std::string& path : {early, later}) {
    SCOPED_TRACE(path);
    const Picture shot = LoadPicture(path);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_GT(DistinctColours(shot), 500u) << "a street, not a blank screen";
    // The arrow's flat magenta blade and its lighter upright fin, each a few thousand pixels.
    EXPECT_GT(PixelsNear(shot, kArrowLeft, kArrowTop, kArrowRight, kArrowBottom, 255, 64, 230), 2000);
    EXPECT_GT(PixelsNear(shot, kArrowLeft, kArrowTop, kArrowRight, kArrowBottom, 255, 153, 255), 1000);
  }
  std::printf("pictures in %s\n", dir.string().c_str());
}
