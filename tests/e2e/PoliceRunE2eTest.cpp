// A police run at three stars through the real program in a window (SDL's offscreen driver), with the
// autopilot at the wheel: the traffic fills the streets, three police cars are out with their blips on
// the minimap, and the HUD shows three stars. The pictures are the chase camera half a minute into the
// game, as the autopilot closes in on a traffic car and rams it, and the minimap cut out of it, to look
// at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Pictures.h"
#include "RunGame.h"

namespace {

// The minimap's panel on the 1280 x 720 screen, and the box the HUD's stars sit in.
constexpr int kMapLeft = 20, kMapTop = 176, kMapSize = 212;
constexpr int kStarsLeft = 740, kStarsTop = 20, kStarsRight = 900, kStarsBottom = 70;

/// Pixels of the box in the stars' gold.
int GoldPixels(const Picture& p, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* c = p.At(x, y);
      n += c[0] > 200 && c[1] > 140 && c[2] < 110;
    }
  return n;
}

}  // namespace

TEST(PoliceRunE2e, ThreeStarsBringThreePoliceCarsIntoAStreetFullOfTraffic) {
  const std::filesystem::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const std::string early = (dir / "early.png").string(), later = (dir / "later.png").string();
  {
    std::ofstream script(dir / "shots.txt");
    script << "30.0 screenshot " << early << "\n"
           << "36.0 screenshot " << later << "\n";
  }
  GameRun run = RunGame({"--play", "PoliceRun", "--car", "0", "--autopilot", "--wanted", "3", "--size", "1280x720",
                         "--game-time", "120", "--script", (dir / "shots.txt").string(), "--quit-after", "37"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  const nlohmann::json& report = run.report;
  SCOPED_TRACE(report["wanted"].dump() + " " + report["minimap"].dump());
  EXPECT_EQ(report["wanted"]["finalLevel"], 3);
  EXPECT_EQ(report["minimap"]["blips"]["PoliceCar"], 3) << "a blip for each police car out";
  ASSERT_TRUE(report["police"]["cars"].is_array());
  EXPECT_EQ(report["police"]["cars"].size(), 3u) << report["police"].dump();
  EXPECT_GE(report["minimap"]["blips"]["TrafficCar"].get<int>(), 8) << "the first wave of traffic and more";
  ASSERT_TRUE(report["traffic"]["cars"].is_array());
  EXPECT_GE(report["traffic"]["cars"].size(), 8u);

  for (const std::string& path : {early, later}) {
    SCOPED_TRACE(path);
    const Picture shot = LoadPicture(path);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_GT(DistinctColours(shot), 500u) << "a street, not a blank screen";
    // Three stars lit: each star is a few hundred gold pixels.
    EXPECT_GT(GoldPixels(shot, kStarsLeft, kStarsTop, kStarsRight, kStarsBottom), 3 * 200);
  }
  const Picture shot = LoadPicture(later);
  std::vector<uint8_t> map;
  for (int y = kMapTop; y < kMapTop + kMapSize; ++y)
    for (int x = kMapLeft; x < kMapLeft + kMapSize; ++x) map.insert(map.end(), shot.At(x, y), shot.At(x, y) + 4);
  EXPECT_TRUE(WritePng((dir / "minimap.png").string(), kMapSize, kMapSize, map));
  std::printf("pictures in %s\n", dir.string().c_str());
}
