// A whole visit by keyboard alone through the real program in a window (SDL's offscreen driver): from the
// preloader to the garage's main view, along the menu's chain into a game, the controls chosen, paused,
// resumed, paused again and back to the menu, and out through the quit question. Pictures show the focus
// ring round the focused button.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Pictures.h"
#include "RunGame.h"

namespace {

/// Pixels of the focus ring's amber in the box.
int Amber(const Picture& p, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* c = p.At(x, y);
      n += c[0] > 200 && c[1] > 150 && c[1] < 225 && c[2] < 110;
    }
  return n;
}

/// The ring's four sides round a button of the given screen box (y down): each side's band holds amber.
void ExpectRingRound(const Picture& p, int x0, int y0, int x1, int y1, const char* what) {
  SCOPED_TRACE(what);
  constexpr int kOut = 9, kIn = 5;  // the ring lies 5 to 9 pixels outside the button at 720 lines
  const int side = (y1 - y0) * 2, across = (x1 - x0) * 2;
  EXPECT_GT(Amber(p, x0, y0 - kOut, x1, y0 - kIn), across) << "top";
  EXPECT_GT(Amber(p, x0, y1 + kIn, x1, y1 + kOut), across) << "bottom";
  EXPECT_GT(Amber(p, x0 - kOut, y0, x0 - kIn, y1), side) << "left";
  EXPECT_GT(Amber(p, x1 + kIn, y0, x1 + kOut, y1), side) << "right";
}

}  // namespace

TEST(KeyboardE2e, FromTheMenuIntoAGamePausedResumedAndLeftByKeysAlone) {
  const std::filesystem::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const auto shot = [&](const char* name) { return (dir / name).string(); };
  {
    // The first key only shows the focus; it stays shown through the game, as no mouse is used. Return goes
    // along the chain: Play, the free-roam card, then down to the vehicle selection's next and to the
    // management's (which starts the game, behind the interstitial's five seconds).
    std::ofstream script(dir / "keys.txt");
    script << "3 key Return tap\n"
           << "3.5 screenshot " << shot("menu.png") << "\n"
           << "4 key Return tap\n"
           << "5 key Return tap\n"
           << "5.5 key Down tap\n"
           << "6 key Return tap\n"
           << "6.5 key Down tap\n"
           << "7 key Return tap\n"
           << "17 key Return tap\n"
           << "23 key Escape tap\n"
           << "24 screenshot " << shot("paused.png") << "\n"
           << "25 key Return tap\n"
           << "28 key Escape tap\n"
           << "29 key Down tap\n"
           << "29.5 screenshot " << shot("leaving.png") << "\n"
           << "30 key Return tap\n"
           << "40 key Escape tap\n"
           << "41 key Left tap\n"
           << "42 key Return tap\n";
  }
  GameRun run = RunGame({"--script", (dir / "keys.txt").string(), "--game-time", "60", "--seed", "1", "--quit-after", "60"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_LT(run.report["simSeconds"].get<double>(), 55.0) << "the quit question answered yes by key ended the run";
  EXPECT_EQ(run.report["scene"], "MainMenu");
  const auto& session = run.report["session"];
  SCOPED_TRACE(session.dump(1));
  EXPECT_EQ(session["result"], "none");
  EXPECT_GT(session["countdownEndSeconds"].get<double>(), 0.0) << "the controls were chosen and the game ran";
  EXPECT_GT(session["payoutSeconds"].get<double>(), session["countdownEndSeconds"].get<double>())
      << "left by the pause panel's way back to the menu";
  for (const char* line : {"Analytics design event: QMRT_MODESELECT_FREEROAM", "Controls :: Arrows selected",
                           "PauseButton clicked", "OnResumeButtonClicked", "OnReturnToMainMenuClicked", "MainMenuView: quit"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line;

  const Picture menu = LoadPicture(shot("menu.png")), paused = LoadPicture(shot("paused.png")),
                leaving = LoadPicture(shot("leaving.png"));
  for (const Picture* p : {&menu, &paused, &leaving}) ASSERT_EQ(p->width, 1280);
  // The main view: round Play (340 × 100 at 210, 240); not round Settings below it.
  ExpectRingRound(menu, 40, 190, 380, 290, "Play");
  EXPECT_LT(Amber(menu, 40, 303, 380, 308), 50) << "Settings has no ring";
  // Paused: round Resume (420 × 96 at 640, 350), then round the way back to the menu below it.
  ExpectRingRound(paused, 430, 192, 850, 288, "Resume");
  ExpectRingRound(leaving, 430, 317, 850, 413, "Return to menu");
  EXPECT_LT(Amber(leaving, 430, 296, 850, 300), 100) << "the ring left Resume";
  std::printf("pictures in %s\n", dir.string().c_str());
}
