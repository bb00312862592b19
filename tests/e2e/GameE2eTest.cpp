// A whole game through the real program in a window (SDL's offscreen driver): the controls chosen by a
// click, the countdown, a drive, a pause and the way back, the end by the clock and the end panel with the
// cash. The pictures are checked where the HUD puts each piece.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Pictures.h"
#include "RunGame.h"

namespace {

/// Pixels in the box for which `is` holds.
int Count(const Picture& p, int x0, int y0, int x1, int y1, const std::function<bool(const uint8_t*)>& is) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += is(p.At(x, y));
  return n;
}

bool Red(const uint8_t* c) { return c[0] > 200 && c[1] < 90 && c[2] < 90; }
bool Green(const uint8_t* c) { return c[1] > 150 && c[0] < 120 && c[2] < 150; }
bool Yellow(const uint8_t* c) { return c[0] > 200 && c[1] > 170 && c[2] < 120; }
bool Bright(const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

double MeanLuma(const Picture& p) {
  double sum = 0.0;
  for (int y = 0; y < p.height; y += 4)
    for (int x = 0; x < p.width; x += 4) sum += p.Luma(x, y);
  return sum / ((p.height / 4) * (p.width / 4));
}

}  // namespace

TEST(GameE2e, AGameFromTheControlsChoiceToTheEndPanel) {
  const std::filesystem::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const auto shot = [&](const char* name) { return (dir / name).string(); };
  {
    std::ofstream script(dir / "game.txt");
    script << "1.0 click-on playArrowsButton\n"
           << "2.0 screenshot " << shot("countdown.png") << "\n"
           << "4.0 key W down\n"
           << "9.0 screenshot " << shot("driving.png") << "\n"
           << "10.0 click-on pauseButton\n"
           << "11.0 screenshot " << shot("paused.png") << "\n"
           << "14.0 click-on resumeButton\n"
           << "14.5 key W up\n"
           << "30.5 screenshot " << shot("end.png") << "\n";
  }
  GameRun run = RunGame({"--play", "FreeRoam", "--car", "3", "--game-time", "20", "--script", (dir / "game.txt").string(),
                         "--quit-after", "31"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  const auto& session = run.report["session"];
  SCOPED_TRACE(session.dump(1));
  EXPECT_EQ(session["result"], "won");
  EXPECT_EQ(session["payouts"], nlohmann::json::array({session["sessionCash"]}));
  // The clock counts real seconds: four of them paused do not lengthen the game.
  EXPECT_NEAR(session["gameEndSeconds"].get<double>() - session["countdownEndSeconds"].get<double>(), 22.0, 0.05);

  const Picture countdown = LoadPicture(shot("countdown.png")), driving = LoadPicture(shot("driving.png")),
                paused = LoadPicture(shot("paused.png")), end = LoadPicture(shot("end.png"));
  for (const Picture* p : {&countdown, &driving, &paused, &end}) {
    ASSERT_EQ(p->width, 1280);
    ASSERT_EQ(p->height, 720);
  }
  // The countdown: the first light red, "READY" in red below it, the full clock above.
  EXPECT_GT(Count(countdown, 540, 95, 745, 165, Red), 1500) << "the first light";
  EXPECT_GT(Count(countdown, 540, 200, 740, 260, Red), 300) << "READY";
  EXPECT_GT(Count(countdown, 560, 20, 720, 70, Bright), 200) << "the clock";
  // Driving: the full damage bar, the speed and the clock.
  EXPECT_GT(Count(driving, 30, 35, 265, 58, Green), 3000) << "the damage bar";
  EXPECT_GT(Count(driving, 1000, 410, 1160, 480, Bright), 150) << "the speed";
  EXPECT_GT(Count(driving, 560, 20, 720, 70, Bright), 200) << "the clock";
  // Paused: the resume button over a darkened scene.
  EXPECT_GT(Count(paused, 431, 193, 849, 287, Green), 20000) << "the resume button";
  EXPECT_LT(MeanLuma(paused), MeanLuma(driving) * 0.8) << "the scene dims behind the pause view";
  // The end panel, above the banner ad: the title and the cash earned.
  EXPECT_GT(Count(end, 480, 70, 800, 110, Green), 1000) << "the won title";
  EXPECT_GT(Count(end, 540, 215, 740, 275, Yellow), 300) << "the cash";
}
