// The player's car in a window (SDL's offscreen driver) with a saved profile seeded for it: other parts,
// other wheels and its own paint show from the chase camera, where the same run without the profile shows
// the car as it comes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Pictures.h"
#include "RunGame.h"

namespace {

/// One tuning slot of a saved car profile as the game writes it.
std::string Part(const char* name, int index, const char* color) {
  return std::string("  \"") + name + "\": {\"type\": 1, \"maxIndex\": 3, \"index\": " + std::to_string(index) +
         ", \"price\": 750, \"percValue\": 0, \"color\": \"" + color + "\"}";
}

/// Plays the first seconds of a free-roaming game with car 0 and returns the picture taken at 3 s; with
/// `tuned` the car's saved profile is written into the data folder first.
Picture FirstSeconds(bool tuned) {
  const std::filesystem::path dir = MakeTempDir();
  EXPECT_FALSE(dir.empty());
  const std::filesystem::path data = dir / "data";
  if (tuned) {
    std::filesystem::create_directories(data / "DataCache" / "P1");
    std::ofstream profile(data / "DataCache" / "P1" / "Compact_Pico.json");
    profile << "{\n"
            << Part("bumperFrontPart", 2, "Default") << ",\n"
            << Part("bumperRearPart", 1, "Default") << ",\n"
            << Part("spoilerPart", 2, "0.05,0.05,0.05,1") << ",\n"
            << Part("roofPart", 2, "Default") << ",\n"
            << Part("hoodPart", 1, "0,0.2,1,1") << ",\n"
            << Part("tirePart", 1, "Default") << ",\n"
            << Part("bodyPart", 0, "0.35,0.1,0.85,1") << "\n}\n";
  }
  const std::string shot = (dir / "car.png").string();
  {
    std::ofstream script(dir / "script.txt");
    script << "1.0 click-on playArrowsButton\n"
           << "3.0 screenshot " << shot << "\n";
  }
  GameRun run = RunGame({"--play", "FreeRoam", "--car", "0", "--data-dir", data.string(), "--script",
                         (dir / "script.txt").string(), "--quit-after", "4"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  if (tuned) {
    EXPECT_EQ(run.output.find("does not parse"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("has no variant"), std::string::npos) << run.output;
  }
  return LoadPicture(shot);
}

}  // namespace

TEST(CustomizationE2e, ASeededProfileShowsOtherPartsAndPaintOnThePlayersCar) {
  const Picture stock = FirstSeconds(false);
  const Picture tuned = FirstSeconds(true);
  ASSERT_EQ(stock.width, 1280);
  ASSERT_EQ(tuned.width, 1280);
  ASSERT_EQ(stock.height, 720);
  // Where the chase camera shows the car: the middle of the lower half, clear of the HUD.
  constexpr int x0 = 480, y0 = 330, x1 = 800, y1 = 560;
  EXPECT_GT(DifferingShare(stock, tuned, x0, y0, x1, y1), 0.15) << "the car's region changes with its profile";
  // Away from the car the two runs draw the same street.
  EXPECT_LT(DifferingShare(stock, tuned, 0, 100, 300, 300), 0.02) << "only the car differs";
}
