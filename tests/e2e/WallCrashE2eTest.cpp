// A game through the real program in a window (SDL's offscreen driver) in which the player's car is
// crashed into walls: swipes along one until a door comes off, then head-on until the front bumper does
// and the car smokes, still alive. The game's report says what came off; the pictures are the wrecked car
// from the chase camera and the minimap with the player's arrow and the workshops, offered now that the
// car is badly damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Pictures.h"
#include "RunGame.h"

namespace {

// The minimap's panel on the 1280 x 720 screen: centred 126 px from the left and 282 px from the top.
constexpr int kMapLeft = 20, kMapTop = 176, kMapSize = 212;

bool Has(const nlohmann::json& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST(WallCrashE2e, SwipesAndRamsTakeOffADoorAndABumperAndTheCarSmokes) {
  const std::filesystem::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const std::string wrecked = (dir / "wrecked.png").string();
  {
    std::ofstream script(dir / "crash.txt");
    script << "1.0 click-on playArrowsButton\n";
    double t = 6.0;
    for (int i = 0; i < 3; ++i, t += 1.6) script << t << " crash player 20 side\n";
    // The front bumper holds ten hits (one per 80 of this car's 780 damage capacity) and comes loose at
    // about the eighth head-on crash; how soon its hinge then breaks depends on the contacts' order in the
    // physics step, which anything else in the world (pickups, traffic) changes. Three crashes more than
    // it needs to come loose tear it off in any such world, and the car is still far from a wreck.
    for (int i = 0; i < 11; ++i, t += 1.6) script << t << " crash player 20\n";
    script << t + 1.5 << " screenshot " << wrecked << "\n";
  }
  GameRun run = RunGame({"--play", "FreeRoam", "--car", "12", "--game-time", "120", "--script",
                         (dir / "crash.txt").string(), "--quit-after", "32"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  const auto& player = run.report["player"];
  SCOPED_TRACE(player.dump(1));
  EXPECT_EQ(run.report["session"]["result"], "none") << "the car still drives";
  const auto& loose = player["loosePanelNames"];
  EXPECT_TRUE(Has(loose, "DoorLeft")) << "the swiped door";
  EXPECT_TRUE(Has(loose, "BumperFront")) << "the front bumper";
  EXPECT_GE(player["panelsOff"].get<int>(), 2) << "torn off, not only swinging";
  EXPECT_TRUE(player["smoking"].get<bool>());
  EXPECT_EQ(run.report["minimap"]["blips"]["Workshop"], 3);

  const Picture shot = LoadPicture(wrecked);
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 720);
  // The minimap on its own, to look at: the player's arrow at its centre.
  std::vector<uint8_t> map;
  for (int y = kMapTop; y < kMapTop + kMapSize; ++y)
    for (int x = kMapLeft; x < kMapLeft + kMapSize; ++x) map.insert(map.end(), shot.At(x, y), shot.At(x, y) + 4);
  EXPECT_TRUE(WritePng((dir / "minimap.png").string(), kMapSize, kMapSize, map));
  const int centre = kMapLeft + kMapSize / 2, middle = kMapTop + kMapSize / 2;
  EXPECT_GT(PixelsNear(shot, centre - 12, middle - 12, centre + 12, middle + 12, 255, 214, 77), 30) << "the player's arrow";
  std::printf("pictures in %s\n", dir.string().c_str());
}
