#include <gtest/gtest.h>

#include "RunGame.h"

// The game opens headless from its first scene: the preloader moves on to the menu.
TEST(HeadlessRun, StartsAtThePreloaderAndReachesTheMenu) {
  GameRun run = RunGame({"--headless", "--quit-after", "3", "--seed", "4"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["scene"], "MainMenu");
  EXPECT_EQ(run.report["seed"], 4);
  EXPECT_NEAR(run.report["simSeconds"].get<double>(), 3.0, 0.05);
  // The simulated clock steps one 60th of a second a frame.
  EXPECT_EQ(run.report["frames"].get<int>(), 180);
  for (const char* key : {"wallSeconds", "framesPerWallSecond", "peakRssMb"}) EXPECT_TRUE(run.report.contains(key)) << key;
  EXPECT_TRUE(run.report["frameMs"].contains("p99"));
  // How long the start took, on the wall clock: the first frame, then the menu's.
  const auto& startup = run.report["startup"];
  ASSERT_TRUE(startup.contains("menuSeconds")) << run.report.dump(1);
  EXPECT_GT(startup["menuSeconds"].get<double>(), 0.0);
  EXPECT_GE(startup["menuSeconds"].get<double>(), startup["firstFrameSeconds"].get<double>());
  EXPECT_FALSE(startup.contains("gameSceneSeconds")) << "no game was played";
}

TEST(HeadlessRun, RefusesAnUnknownSceneAndBadOptions) {
  EXPECT_EQ(RunGame({"--headless", "--scene", "Nowhere", "--quit-after", "1"}).exitCode, 2);
  EXPECT_EQ(RunGame({"--headless", "--seed", "many"}).exitCode, 2);
}

// What the program cannot do is refused with one line and exit code 2 before anything runs, instead of a
// run that never ends or a success with nothing to show.
TEST(HeadlessRun, RefusesWhatItCannotHonour) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* line;
  };
  const char* noDisplay[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  const Case cases[] = {
      {"a car past the mode's list", {"--headless", "--play", "FreeRoam", "--car", "34", "--exit-on-end"}, {},
       "wreckway: --car 34: the cars of FreeRoam are numbered 0 to 33"},
      {"a headless screenshot", {"--headless", "--screenshot", "s.png", "--quit-after", "1"}, {},
       "wreckway: --screenshot needs a window: a headless run opens none"},
      {"a screenshot without a display",
       {"--scene", "Gallery", "--screenshot", "s.png", "--at", "0.5", "--quit-after", "1"},
       {noDisplay, noDisplay + 3},
       "wreckway: --screenshot needs a window and there is no display (DISPLAY, WAYLAND_DISPLAY or "
       "SDL_VIDEODRIVER=offscreen)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRun run = RunGame(c.args, c.env);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_EQ(run.output, std::string(c.line) + "\n");
    EXPECT_TRUE(run.report.is_null()) << "nothing ran";
  }
}

// Without a display a plain run goes on headless, as ./play relies on.
TEST(HeadlessRun, APlainRunWithoutADisplayGoesOnHeadless) {
  GameRun run = RunGame({"--scene", "Gallery", "--quit-after", "1"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["headless"], true);
  EXPECT_EQ(run.report["frames"].get<int>(), 60);
}

// A display that no window opens on: a plain run goes on headless, a run that wants a picture or a script
// ends in error instead.
TEST(HeadlessRun, WhenNoWindowOpensOnlyAPlainRunGoesOnHeadless) {
  const std::vector<std::string> brokenDisplay = {"DISPLAY=:9999", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=nosuchdriver"};
  GameRun plain = RunGame({"--scene", "Gallery", "--quit-after", "1"}, brokenDisplay);
  EXPECT_EQ(plain.exitCode, 0) << plain.output;
  ASSERT_TRUE(plain.report.is_object()) << plain.output;
  EXPECT_EQ(plain.report["headless"], true);

  GameRun shot = RunGame({"--scene", "Gallery", "--screenshot", "s.png", "--quit-after", "1"}, brokenDisplay);
  EXPECT_EQ(shot.exitCode, 2) << shot.output;
  EXPECT_NE(shot.output.find("No window could be opened: the screenshot or script this run asks for cannot be honoured"),
            std::string::npos)
      << shot.output;
  EXPECT_TRUE(shot.report.is_null());
}
