// Paint through the real program in a window (SDL's offscreen driver): the body painted blue in the
// garage shows on the turntable at once, the car's file keeps the colour, the free-roam game that follows
// drives the blue car, and the next start of the program shows it blue in the showroom again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Pictures.h"
#include "RunGame.h"

namespace {

const std::vector<std::string> kWindow{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"};

/// The swatch pressed: the eighth, blue (0.1, 0.3, 0.85).
constexpr const char* kBlueText = "0.1,0.3,0.85,1";

/// Pixels of the box that are a clear blue, as the lit blue paint is and no garage or street surface is.
int BluePixels(const Picture& p, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* c = p.At(x, y);
      n += c[2] > 120 && c[2] > c[0] + 70 && c[2] > c[1] + 40;
    }
  return n;
}

/// The menu from the main view to the vehicle hub, as a player taps it.
const char* kToTheHub =
    "2.0 click-on Play Button\n"
    "2.6 click-on Mode Button FreeRoam\n"
    "3.2 click-on Next Button\n";

}  // namespace

TEST(PaintE2e, APaintedBodyShowsInTheShowroomInTheGameAndAfterARestart) {
  const std::filesystem::path dir = MakeTempDir(), data = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  ASSERT_FALSE(data.empty());
  const auto shot = [&](const char* name) { return (dir / name).string(); };
  {
    std::ofstream script(dir / "paint.txt");
    script << kToTheHub << "3.8 click-on Coloring Button\n"
           << "4.4 click-on bodyPart Color Part Button\n"
           << "4.9 screenshot " << shot("before.png") << "\n"
           << "5.0 click-on Color Button 7\n"
           << "5.6 screenshot " << shot("painted.png") << "\n"
           << "6.0 key Escape tap\n"
           << "6.5 key Escape tap\n"
           << "7.0 click-on Next Button\n"
           << "15.0 click-on playArrowsButton\n"
           << "19.0 screenshot " << shot("game.png") << "\n";
  }
  GameRun first = RunGame({"--script", (dir / "paint.txt").string(), "--data-dir", data.string(), "--quit-after", "19.5"},
                          kWindow);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(first.report["session"]["mode"], "FreeRoam") << first.report.dump(1);

  std::filesystem::path carFile;
  for (const auto& entry : std::filesystem::directory_iterator(data / "DataCache" / "P1"))
    if (entry.path().extension() == ".json" && entry.path().stem() != "Profile") carFile = entry.path();
  ASSERT_FALSE(carFile.empty()) << first.output;
  const auto saved = nlohmann::json::parse(std::ifstream(carFile));
  EXPECT_EQ(saved["bodyPart"]["color"], kBlueText);

  {
    std::ofstream script(dir / "again.txt");
    script << kToTheHub << "3.9 screenshot " << shot("again.png") << "\n";
  }
  GameRun second = RunGame({"--script", (dir / "again.txt").string(), "--data-dir", data.string(), "--quit-after", "4.2"},
                           kWindow);
  ASSERT_EQ(second.exitCode, 0) << second.output;

  // The showroom car stands left of the swatches, and above the hub's (blue) buttons; in the game it is in
  // the lower middle of the screen.
  const Picture before = LoadPicture(shot("before.png")), painted = LoadPicture(shot("painted.png")),
                game = LoadPicture(shot("game.png")), again = LoadPicture(shot("again.png"));
  EXPECT_LT(BluePixels(before, 150, 180, 560, 500), 500) << "the car's own paint is not blue";
  EXPECT_GT(BluePixels(painted, 150, 180, 560, 500), 15000);
  EXPECT_GT(BluePixels(game, 500, 340, 780, 600), 15000);
  EXPECT_GT(BluePixels(again, 280, 130, 1000, 505), 15000) << "the hub shows the car as saved";
}

// The whole tuning visit on a data folder holding only a profile with cash: a rear bumper and a wheel set
// bought and fitted, the body painted, then a free-roam game. The game's car shows them, the car's file
// holds them, and the next start shows them in the showroom again.
TEST(PaintE2e, PartsWheelsAndPaintFittedInTheGarageShowInTheGameAndAfterARestart) {
  const std::filesystem::path dir = MakeTempDir(), data = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  ASSERT_FALSE(data.empty());
  std::filesystem::create_directories(data / "DataCache" / "P1");
  std::ofstream(data / "DataCache" / "P1" / "Profile.json")
      << R"({"cashBalance": 2000, "highGraphics": false, "totalSessionCount": 0, "sessionCountFreeRoam": 0,
            "sessionCountPoliceRun": 0, "sessionCountSurvival": 0, "sessionCountDelivery": 0,
            "sessionCountPlayerPolice": 0})";
  const auto shot = [&](const char* name) { return (dir / name).string(); };
  {
    std::ofstream script(dir / "tune.txt");
    script << kToTheHub << "3.8 click-on Customize Button\n"
           << "4.4 click-on bumperRearPart Button\n"
           << "4.9 click-on Next Part Button\n"
           << "5.3 click-on Apply Part Button\n"
           << "5.6 screenshot " << shot("bumper.png") << "\n"
           << "5.8 key Escape tap\n"
           << "6.3 click-on tirePart Button\n"
           << "6.8 click-on Next Part Button\n"
           << "7.2 click-on Apply Part Button\n"
           << "7.5 screenshot " << shot("wheels.png") << "\n"
           << "7.7 key Escape tap\n"
           << "8.2 key Escape tap\n"
           << "8.8 click-on Coloring Button\n"
           << "9.4 click-on bodyPart Color Part Button\n"
           << "10.0 click-on Color Button 7\n"
           << "10.6 key Escape tap\n"
           << "11.1 key Escape tap\n"
           << "11.8 click-on Next Button\n"
           << "20.0 click-on playArrowsButton\n"
           << "23.0 screenshot " << shot("tuned-game.png") << "\n";
  }
  GameRun first = RunGame({"--script", (dir / "tune.txt").string(), "--data-dir", data.string(), "--quit-after", "23.5"},
                          kWindow);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto& report = first.report;
  ASSERT_EQ(report["session"]["mode"], "FreeRoam") << report.dump(1);
  const auto& shown = report["player"]["variants"];
  SCOPED_TRACE(shown.dump());
  EXPECT_EQ(shown["bumperRearPart"], 1) << "the game's car wears the bumper bought";
  EXPECT_EQ(shown["tirePart"], 1) << "and the wheels";
  EXPECT_EQ(shown["bumperFrontPart"], 0);

  const std::filesystem::path carFile = data / "DataCache" / "P1" / (report["session"]["car"].get<std::string>() + ".json");
  ASSERT_TRUE(std::filesystem::exists(carFile)) << first.output;
  const auto saved = nlohmann::json::parse(std::ifstream(carFile));
  EXPECT_EQ(saved["bumperRearPart"]["index"], 1);
  EXPECT_EQ(saved["tirePart"]["index"], 1);
  EXPECT_EQ(saved["bodyPart"]["color"], kBlueText);
  const auto profile = nlohmann::json::parse(std::ifstream(data / "DataCache" / "P1" / "Profile.json"));
  EXPECT_EQ(profile["cashBalance"], 1000) << "two parts at 500 each; paint is free";

  const Picture game = LoadPicture(shot("tuned-game.png"));
  EXPECT_GT(BluePixels(game, 500, 340, 780, 600), 15000) << "the game's car is painted";

  {
    std::ofstream script(dir / "again.txt");
    script << kToTheHub << "3.8 click-on Customize Button\n"
           << "4.4 click-on bumperRearPart Button\n"
           << "4.9 screenshot " << shot("again-bumper.png") << "\n";
  }
  GameRun second = RunGame({"--script", (dir / "again.txt").string(), "--data-dir", data.string(), "--quit-after", "5.2"},
                           kWindow);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const Picture again = LoadPicture(shot("again-bumper.png"));
  EXPECT_GT(BluePixels(again, 0, 100, 800, 620), 8000) << "the showroom car is still blue";
}
