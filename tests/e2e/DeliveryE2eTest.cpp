// A delivery in progress through the real program in a window (SDL's offscreen driver), the autopilot at
// the wheel: a script sets the car down on the package, then dents the car, so the picture shows the
// package panel under the clock (the parcel, its worth bar part empty, the worth in cash) and the
// destination's pin on the minimap while the car heads there.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Pictures.h"
#include "RunGame.h"

namespace {

// The package panel on the 1280 x 720 screen: its worth bar on the left, its cash on the right.
constexpr int kPanelTop = 92, kPanelBottom = 156;
constexpr int kBarLeft = 520, kBarRight = 740, kWorthLeft = 740, kWorthRight = 840;

}  // namespace

TEST(DeliveryE2e, ThePackagePanelAndTheDestinationShowWhileAPackageIsOnBoard) {
  const std::filesystem::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const std::string shot = (dir / "delivering.png").string();
  {
    std::ofstream script(dir / "delivery.txt");
    script << "8.0 teleport player DeliveryPackage\n"
           << "9.0 damage player 0.05\n"
           << "11.0 screenshot " << shot << "\n";
  }
  GameRun run = RunGame({"--play", "Delivery", "--car", "0", "--autopilot", "--size", "1280x720", "--game-time", "120",
                         "--script", (dir / "delivery.txt").string(), "--quit-after", "12"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  SCOPED_TRACE(run.report["delivery"].dump() + " " + run.report["minimap"].dump());
  EXPECT_EQ(run.report["delivery"]["pickedUp"], 1);
  EXPECT_EQ(run.report["minimap"]["blips"]["DeliveryLocation"], 1) << "the destination's pin";
  EXPECT_EQ(run.report["minimap"]["blips"]["DeliveryPackage"], 0) << "the package is on board";

  const Picture picture = LoadPicture(shot);
  ASSERT_EQ(picture.width, 1280);
  ASSERT_EQ(picture.height, 720);
  EXPECT_GT(DistinctColours(picture), 500u) << "a street, not a blank screen";
  // The bar's green fill, over part of the bar only, and the worth in gold.
  const int green = PixelsNear(picture, kBarLeft, kPanelTop, kBarRight, kPanelBottom, 46, 199, 92);
  EXPECT_GT(green, 1000) << "the worth bar is drawn";
  EXPECT_LT(green, 3200) << "and the dent has emptied part of it (full: 214 x 16)";
  EXPECT_GT(PixelsNear(picture, kWorthLeft, kPanelTop, kWorthRight, kPanelBottom, 255, 214, 76), 60) << "the worth in cash";
  std::printf("picture in %s\n", shot.c_str());
}
