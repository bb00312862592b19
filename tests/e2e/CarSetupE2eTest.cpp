// The car setup through the real program in a window (SDL's offscreen driver): the panel opened by its
// button, the tire grip slider moved by a click, the panel left and the game played to its end; a second
// game on the same data folder starts with the moved value and shows it on the panel and its reset dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "Pictures.h"
#include "RunGame.h"

namespace {

int Count(const Picture& p, int x0, int y0, int x1, int y1, const std::function<bool(const uint8_t*)>& is) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += is(p.At(x, y));
  return n;
}

bool Gold(const uint8_t* c) { return c[0] > 200 && c[1] > 170 && c[2] < 140; }
bool Bright(const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

const std::vector<std::string> kWindow{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"};

}  // namespace

TEST(CarSetupE2e, AMovedSliderIsSavedAndTheNextGameStartsWithIt) {
  const std::filesystem::path dir = MakeTempDir(), data = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  ASSERT_FALSE(data.empty());
  const auto shot = [&](const char* name) { return (dir / name).string(); };
  {
    // The tire grip row is the panel's first, 180 units above the middle; 822 is 80 % along its slider.
    std::ofstream script(dir / "first.txt");
    script << "1.0 click-on playArrowsButton\n"
           << "5.0 click-on configModeButton\n"
           << "6.0 click 822 180\n"
           << "6.5 screenshot " << shot("moved.png") << "\n"
           << "7.0 click-on returnToGamePlayButton\n";
  }
  GameRun first = RunGame({"--play", "FreeRoam", "--car", "0", "--game-time", "6", "--script", (dir / "first.txt").string(),
                           "--data-dir", data.string(), "--quit-after", "16"},
                          kWindow);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(first.report["session"]["result"], "won") << first.report.dump(1);

  // The saved profile of the car holds the moved grip.
  std::filesystem::path profile;
  for (const auto& entry : std::filesystem::directory_iterator(data / "DataCache" / "P1"))
    if (entry.path().extension() == ".json" && entry.path().stem() != "Profile") profile = entry.path();
  ASSERT_FALSE(profile.empty()) << first.output;
  const auto saved = nlohmann::json::parse(std::ifstream(profile));
  const float grip = saved["tireFriction"].get<float>();
  EXPECT_GT(grip, 2.0f);
  EXPECT_LT(grip, 3.0f);
  char gripText[32];
  std::snprintf(gripText, sizeof gripText, "%.2f", static_cast<double>(grip));

  {
    std::ofstream script(dir / "second.txt");
    script << "1.0 click-on playArrowsButton\n"
           << "5.0 click-on configModeButton\n"
           << "5.5 screenshot " << shot("panel.png") << "\n"
           << "6.0 click-on resetToDefaultButton\n"
           << "7.0 screenshot " << shot("reset.png") << "\n";
  }
  GameRun second = RunGame({"--play", "FreeRoam", "--car", "0", "--game-time", "20", "--script",
                            (dir / "second.txt").string(), "--data-dir", data.string(), "--quit-after", "8"},
                           kWindow);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find(std::string("tireFriction ") + gripText), std::string::npos) << second.output;

  const Picture moved = LoadPicture(shot("moved.png")), panel = LoadPicture(shot("panel.png")),
                reset = LoadPicture(shot("reset.png"));
  for (const Picture* p : {&moved, &panel, &reset}) {
    ASSERT_EQ(p->width, 1280);
    ASSERT_EQ(p->height, 720);
  }
  // The panel: six rows of names and gold values; the reset dialog's question and its two buttons.
  EXPECT_GT(Count(panel, 930, 160, 1040, 540, Gold), 300) << "the values";
  EXPECT_GT(Count(panel, 230, 160, 530, 540, Bright), 600) << "the names";
  EXPECT_GT(Count(reset, 340, 220, 940, 330, Bright), 300) << "the question";
}
