// The command line: every flag lands in its field, bad values are refused with their own message, and
// options this build cannot honour are refused before anything starts.
#include <gtest/gtest.h>

#include <functional>

#include "app/CommandLine.h"

// Runs tables of command lines through the option parser and compares the results with exact
// expectations. ParseOptions fills an Options and answers true, or answers false with a message.
// RefusalOf then judges an Options that parsed, given whether a display exists, so a command line
// can be well formed and still be turned down. Each row starts from a new Options, which keeps one
// row's flags out of the next, and SCOPED_TRACE puts the row's label into a failure message.
TEST(Options, EveryFlagLandsInItsField) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::function<void(const Options&)> check;
  };
  // A row checks only the fields it is about. The seed 18446744073709551615 is 2^64 - 1, the
  // largest 64-bit unsigned value, so reading it through a signed integer or a double would lose
  // it. The row that gives --wanted twice, 0 and then 5, expects 5: a repeated flag is accepted
  // and the last value stands.
  const Case cases[] = {
      {"no flags", {}, [](const Options& o) {
         EXPECT_FALSE(o.headless);
         EXPECT_EQ(o.seed, 1u);
         EXPECT_EQ(o.scene, "");
         // Negative means "not given" for both times, because 0 is a real value: --quit-after 0
         // and --at 0 are accepted further down.
         EXPECT_LT(o.quitAfter, 0.0);
         EXPECT_LT(o.screenshotAt, 0.0);
         // -1 keeps "not given" apart from --parked-cars 0, which asks for no parked cars.
         EXPECT_EQ(o.parkedCars, -1);
         EXPECT_EQ(o.width, 1280);
         EXPECT_EQ(o.height, 720);
       }},
      {"--headless", {"--headless"}, [](const Options& o) { EXPECT_TRUE(o.headless); }},
      {"--data-dir", {"--data-dir", "/tmp/saves here"}, [](const Options& o) { EXPECT_EQ(o.dataDir, "/tmp/saves here"); }},
      {"--seed", {"--seed", "18446744073709551615"}, [](const Options& o) { EXPECT_EQ(o.seed, 18446744073709551615u); }},
      {"--log", {"--log", "run.log"}, [](const Options& o) { EXPECT_EQ(o.logFile, "run.log"); }},
      {"--scene by name", {"--scene", "Gallery"}, [](const Options& o) { EXPECT_EQ(o.scene, "Gallery"); }},
      {"--scene by index", {"--scene", "3"}, [](const Options& o) { EXPECT_EQ(o.scene, "3"); }},
      {"--quit-after", {"--quit-after", "2.5"}, [](const Options& o) { EXPECT_DOUBLE_EQ(o.quitAfter, 2.5); }},
      {"--quit-after 0", {"--quit-after", "0"}, [](const Options& o) { EXPECT_DOUBLE_EQ(o.quitAfter, 0.0); }},
      {"--play", {"--play", "PlayerPolice"}, [](const Options& o) { EXPECT_EQ(o.play, "PlayerPolice"); }},
      {"--car", {"--car", "4"}, [](const Options& o) { EXPECT_EQ(o.car, 4); }},
      {"--autopilot", {"--autopilot"}, [](const Options& o) { EXPECT_TRUE(o.autopilot); }},
      {"--game-time", {"--game-time", "90"}, [](const Options& o) { EXPECT_DOUBLE_EQ(o.gameTime, 90.0); }},
      {"--exit-on-end", {"--exit-on-end"}, [](const Options& o) { EXPECT_TRUE(o.exitOnEnd); }},
      {"--dev", {"--dev"}, [](const Options& o) { EXPECT_TRUE(o.developmentKeys); }},
      {"--report", {"--report", "r.json"}, [](const Options& o) { EXPECT_EQ(o.report, "r.json"); }},
      {"--summary", {"--summary"}, [](const Options& o) { EXPECT_TRUE(o.summary); }},
      {"--screenshot takes its picture at 2 s unless told", {"--screenshot", "s.png"}, [](const Options& o) {
         EXPECT_EQ(o.screenshot, "s.png");
         // The 2 s come from --screenshot itself. Without that flag the time stays negative, as
         // the first row checks.
         EXPECT_DOUBLE_EQ(o.screenshotAt, 2.0);
       }},
      {"--screenshot with --at", {"--screenshot", "s.png", "--at", "0.5"}, [](const Options& o) {
         EXPECT_DOUBLE_EQ(o.screenshotAt, 0.5);
       }},
      {"--at before --screenshot", {"--at", "12", "--screenshot", "s.png"}, [](const Options& o) {
         // Here the time is read before the picture's name, so --screenshot must not put its own 2
         // s over a time already given.
         EXPECT_DOUBLE_EQ(o.screenshotAt, 12.0);
       }},
      {"--at 0 is a picture of the first frame", {"--screenshot", "s.png", "--at", "0"}, [](const Options& o) {
         // Zero has to count as a time that was given. Treating 0 as unset would turn this into
         // the 2 s picture.
         EXPECT_DOUBLE_EQ(o.screenshotAt, 0.0);
       }},
      {"--script", {"--script", "drive.txt"}, [](const Options& o) { EXPECT_EQ(o.script, "drive.txt"); }},
      {"--size", {"--size", "800x600"}, [](const Options& o) {
         EXPECT_EQ(o.width, 800);
         EXPECT_EQ(o.height, 600);
       }},
      {"--size at its limits", {"--size", "64x16384"}, [](const Options& o) {
         // Both ends of the range are themselves allowed, 64 on one side and 16384 on the other.
         // The refusals in the next test use 10 and 16385, which fall outside it.
         EXPECT_EQ(o.width, 64);
         EXPECT_EQ(o.height, 16384);
       }},
      {"--wanted", {"--wanted", "3"}, [](const Options& o) { EXPECT_EQ(o.wanted, 3); }},
      {"--wanted at its ends", {"--wanted", "0", "--wanted", "5"}, [](const Options& o) { EXPECT_EQ(o.wanted, 5); }},
      {"no --wanted", {"--play", "PoliceRun"}, [](const Options& o) { EXPECT_LT(o.wanted, 0); }},
      {"--parked-cars", {"--parked-cars", "30"}, [](const Options& o) { EXPECT_EQ(o.parkedCars, 30); }},
      {"--parked-cars 0", {"--parked-cars", "0"}, [](const Options& o) { EXPECT_EQ(o.parkedCars, 0); }},
      {"several together", {"--headless", "--scene", "Testing", "--autopilot", "--seed", "3", "--quit-after", "120"},
       [](const Options& o) {
         // A flag with a value uses up the argument after it, so Testing is not taken for an
         // option of its own and --autopilot behind it is still seen.
         EXPECT_TRUE(o.headless);
         EXPECT_EQ(o.scene, "Testing");
         EXPECT_TRUE(o.autopilot);
         EXPECT_EQ(o.seed, 3u);
         EXPECT_DOUBLE_EQ(o.quitAfter, 120.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options o;
    std::string error = "untouched";
    // A refused row ends the whole test here, so check does not look at an Options that was only
    // partly filled. The parser's message is printed as the reason.
    ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
    c.check(o);
  }
}

TEST(Options, BadValuesAreRefusedEachWithItsOwnMessage) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* error;
  };
  // "12ab" shows that the whole argument must be a number, not just its start. "nan" and "inf"
  // need refusing on purpose: the standard number readers accept both, and since nan compares
  // false with everything, a plain "less than 0" test would let it through. 501 parked cars, a
  // width of 16385 and a wanted level of 6 each lie one past the largest accepted value.
  const Case cases[] = {
      {"a seed that is not a number", {"--seed", "x"}, "--seed takes a whole number, not x"},
      {"a negative seed", {"--seed", "-1"}, "--seed takes a whole number, not -1"},
      {"a seed with trailing junk", {"--seed", "12ab"}, "--seed takes a whole number, not 12ab"},
      {"negative seconds", {"--quit-after", "-1"}, "--quit-after takes seconds (0 or more), not -1"},
      {"seconds that are not a number", {"--quit-after", "nan"}, "--quit-after takes seconds (0 or more), not nan"},
      {"endless seconds", {"--quit-after", "inf"}, "--quit-after takes seconds (0 or more), not inf"},
      {"a game time in words", {"--game-time", "soon"}, "--game-time takes seconds (0 or more), not soon"},
      {"a screenshot time before the start", {"--at", "-0.5"}, "--at takes seconds (0 or more), not -0.5"},
      {"an unknown mode", {"--play", "Racing"},
       "--play takes FreeRoam, PoliceRun, Survival, Delivery or PlayerPolice, not Racing"},
      {"a negative car", {"--car", "-2"}, "--car takes an index of 0 or more, not -2"},
      {"too many parked cars", {"--parked-cars", "501"}, "--parked-cars takes a count from 0 to 500, not 501"},
      {"negative parked cars", {"--parked-cars", "-1"}, "--parked-cars takes a count from 0 to 500, not -1"},
      {"a window too small", {"--size", "10x10"}, "--size takes WIDTHxHEIGHT, not 10x10"},
      {"a window too large", {"--size", "16385x720"}, "--size takes WIDTHxHEIGHT, not 16385x720"},
      {"a size without its height", {"--size", "800"}, "--size takes WIDTHxHEIGHT, not 800"},
      {"a wanted level above five", {"--wanted", "6"}, "--wanted takes a wanted level from 0 to 5, not 6"},
      {"a negative wanted level", {"--wanted", "-1"}, "--wanted takes a wanted level from 0 to 5, not -1"},
      {"a wanted level in words", {"--wanted", "high"}, "--wanted takes a wanted level from 0 to 5, not high"},
      {"a fractional wanted level", {"--wanted", "2.5"}, "--wanted takes a wanted level from 0 to 5, not 2.5"},
      {"a wanted level without its value", {"--wanted"}, "--wanted needs a value"},
      {"an unknown flag", {"--bogus"}, "unknown option --bogus"},
      {"a bare word", {"Testing"}, "unknown option Testing"},
      {"a flag at the end without its value", {"--headless", "--report"}, "--report needs a value"},
      {"a number flag without its value", {"--seed"}, "--seed needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options o;
    // Starts empty, so the text compared below can only come from this call.
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, o, error));
    // The whole message is compared, including the rejected argument it quotes back, so rewording
    // a message in the parser means changing its row here.
    EXPECT_EQ(error, c.error);
  }
}

TEST(Options, HelpStopsTheRunWithoutAnError) {
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    Options o;
    // Filled beforehand so that the empty string expected below proves the parser cleared it. A
    // caller can then tell help (false, no message) from a bad command line (false with a
    // message).
    std::string error = "untouched";
    // Help is neither the first nor the last argument. Parsing has to stop at it, because going on
    // to --bogus would leave "unknown option --bogus" as the error.
    EXPECT_FALSE(ParseOptions({"--headless", flag, "--bogus"}, o, error));
    EXPECT_EQ(error, "");
  }
  // The usage text names every flag the parser takes.
  const std::string usage = UsageText();
  // This list is kept by hand: a flag added to the parser is not checked against the usage text
  // until it is added here too.
  for (const char* flag : {"--headless", "--data-dir", "--seed", "--log", "--scene", "--quit-after", "--play", "--car",
                           "--autopilot", "--game-time", "--exit-on-end", "--report", "--summary", "--screenshot",
                           "--at", "--script", "--size", "--parked-cars", "--wanted", "--dev"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  }
}

TEST(Options, WhatThisBuildCannotHonourIsRefused) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // Handed to RefusalOf as an argument, so the outcome of a row does not depend on whether the
    // machine running the test has a display.
    bool display;
    const char* refusal;  // empty: the run goes ahead
  };
  // The parser accepts --car 34 since it only asks for 0 or more; the upper end depends on the
  // mode, 33 for FreeRoam and 3 for PlayerPolice. --wanted 0 without a mode is refused as well,
  // since 0 counts as given and only a negative level means unset. The screenshot has two
  // refusals, one for a run that asked to be headless, even where a display exists, and one for a
  // missing display.
  const Case cases[] = {
      {"a plain windowed run", {}, true, ""},
      {"a plain run without a display goes on headless", {}, false, ""},
      {"a windowed screenshot", {"--screenshot", "s.png"}, true, ""},
      {"a windowed script", {"--script", "drive.txt"}, true, ""},
      {"a headless drive", {"--headless", "--scene", "Testing", "--autopilot", "--car", "2"}, false, ""},
      {"a mode", {"--play", "FreeRoam", "--car", "0"}, true, ""},
      {"a mode's last car", {"--play", "FreeRoam", "--car", "33"}, true, ""},
      {"a car past a mode's list", {"--play", "FreeRoam", "--car", "34"}, true,
       "--car 34: the cars of FreeRoam are numbered 0 to 33"},
      {"the player-police list is the police cars'", {"--play", "PlayerPolice", "--car", "4"}, true,
       "--car 4: the cars of PlayerPolice are numbered 0 to 3"},
      {"a mode with the last car played", {"--headless", "--play", "Survival"}, false, ""},
      {"a game time", {"--headless", "--game-time", "5"}, false, ""},
      {"quitting at the end of a game", {"--exit-on-end"}, true, ""},
      {"a headless script", {"--headless", "--script", "drive.txt"}, true, ""},
      {"a script without a display", {"--script", "drive.txt"}, false, ""},
      {"a police run at three stars", {"--headless", "--play", "PoliceRun", "--car", "0", "--wanted", "3"}, false, ""},
      {"a wanted level in another mode", {"--play", "FreeRoam", "--car", "0", "--wanted", "2"}, true,
       "--wanted 2 starts a police run at that level: it needs --play PoliceRun, not FreeRoam"},
      {"a wanted level without a mode", {"--headless", "--wanted", "0"}, false,
       "--wanted 0 starts a police run at that level: it needs --play PoliceRun"},
      {"a headless screenshot", {"--headless", "--screenshot", "s.png"}, true,
       "--screenshot needs a window: a headless run opens none"},
      {"a screenshot without a display", {"--screenshot", "s.png", "--at", "0.5"}, false,
       "--screenshot needs a window and there is no display (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER=offscreen)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options o;
    std::string error;
    // These command lines must all parse. A failure here means a row is testing the parser by
    // mistake and not the refusal.
    ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
    EXPECT_EQ(RefusalOf(o, c.display), c.refusal);
  }
}
