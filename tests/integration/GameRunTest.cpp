// Whole games through the real program, headless: a timed free-roaming game under the autopilot from the
// countdown to the payout, on several seeds; a stored profile that keeps its cash and counts on; a game
// lost when a script wrecks the car; and the same seed giving the same game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunGame.h"

namespace {

namespace fs = std::filesystem;

// Must equal the "60" that FreeRoamGame passes as --game-time; the two are written separately, so
// change them together.
constexpr double kGameSeconds = 60.0;
/// The clock's first tick shows the whole length a second after the start, the won sequence begins a
/// second after it shows 00:00: two seconds past the length.
constexpr double kClockLeadOut = 2.0;
constexpr double kFrame = 1.0 / 30.0;  // the gameplay scene runs at 30 frames a second

// No --quit-after here: --exit-on-end alone ends the process, once the game is over. The caller
// picks the data folder so that it can plant a profile beforehand or read the saved one
// afterwards.
std::vector<std::string> FreeRoamGame(const std::string& dataDir, int seed) {
  return {"--headless", "--play", "FreeRoam", "--car", "0", "--autopilot", "--game-time", "60", "--exit-on-end",
          "--data-dir", dataDir, "--seed", std::to_string(seed)};
}

}  // namespace

TEST(GameRun, ATimedFreeRoamGameIsWonAndPaidIntoTheProfile) {
  for (int seed : {1, 2, 3}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // A new folder for each seed: the session counts of 1 and a balance equal to this game's cash
    // hold only for a profile that starts from nothing.
    const std::string data = MakeTempDir();
    GameRun run = RunGame(FreeRoamGame(data, seed));
    // A failed ASSERT leaves the whole test, so the seeds after it are not run.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    const auto& session = run.report["session"];
    SCOPED_TRACE(session.dump(1));
    EXPECT_EQ(session["mode"], "FreeRoam");
    EXPECT_EQ(session["result"], "won");
    EXPECT_EQ(session["testDrive"], false);
    EXPECT_EQ(session["payouts"], nlohmann::json::array({session["sessionCash"]})) << "paid once, all of it";
    // Counted from the end of the countdown, not from the scene's start: 60 + 2 = 62 seconds, give
    // or take one frame.
    const double played = session["gameEndSeconds"].get<double>() - session["countdownEndSeconds"].get<double>();
    EXPECT_NEAR(played, kGameSeconds + kClockLeadOut, kFrame + 1e-6);
    // 3 / 1.1 is about 2.73 seconds on the report's clock, and two frames allow about 0.07 either
    // way.
    EXPECT_NEAR(session["payoutSeconds"].get<double>() - session["gameEndSeconds"].get<double>(), 3.0 / 1.1, 2 * kFrame)
        << "the end panel pays 3 s of game time after the end sequence starts";
    EXPECT_GT(run.report["player"]["distanceMeters"].get<double>(), 300.0) << "the autopilot drove";
    EXPECT_GT(run.report["startup"]["gameSceneSeconds"].get<double>(), 0.0) << "the game's load was timed";

    const nlohmann::json profile = ReadProfile(data);
    ASSERT_TRUE(profile.is_object());
    EXPECT_EQ(profile["cashBalance"], session["sessionCash"]);
    EXPECT_EQ(profile["sessionCountFreeRoam"], 1);
    EXPECT_EQ(profile["totalSessionCount"], 1);
  }
}

TEST(GameRun, AStoredProfileKeepsItsCashAndCountsOn) {
  const std::string data = MakeTempDir();
  fs::create_directories(fs::path(data) / "DataCache" / "P1");
  // The folders have to exist first, as ofstream creates none. The temporary stream closes at the
  // end of this statement, so the profile is whole on disk before the game starts.
  std::ofstream(fs::path(data) / "DataCache" / "P1" / "Profile.json")
      << R"({"cashBalance": 5000, "highGraphics": false, "totalSessionCount": 7, "sessionCountFreeRoam": 5,
            "sessionCountPoliceRun": 2, "sessionCountSurvival": 0, "sessionCountDelivery": 0,
            "sessionCountPlayerPolice": 0})";
  GameRun run = RunGame(FreeRoamGame(data, 1));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json profile = ReadProfile(data);
  ASSERT_TRUE(profile.is_object());
  // The payout is added to the stored 5000, and one game moves only its own mode's count (5 to 6)
  // and the total (7 to 8).
  EXPECT_EQ(profile["cashBalance"].get<int>(), 5000 + run.report["session"]["sessionCash"].get<int>());
  EXPECT_EQ(profile["sessionCountFreeRoam"], 6);
  EXPECT_EQ(profile["sessionCountPoliceRun"], 2);
  EXPECT_EQ(profile["totalSessionCount"], 8);
}

TEST(GameRun, AScriptThatWrecksTheCarLosesTheGame) {
  const std::string dir = MakeTempDir();
  const std::string script = dir + "/wreck.txt";
  // This run has no autopilot, so the script does the driving; its damage at 9 seconds sets the
  // end time expected below.
  std::ofstream(script) << "# choose the arrows, drive off, then wreck the car\n"
                        << "0.5 click-on playArrowsButton\n4 key W down\n9 damage player 1.2\n";
  GameRun run = RunGame({"--headless", "--play", "PoliceRun", "--car", "2", "--script", script, "--game-time", "60",
                         "--exit-on-end", "--data-dir", dir + "/data"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto& session = run.report["session"];
  SCOPED_TRACE(session.dump(1));
  EXPECT_EQ(session["mode"], "PoliceRun");
  EXPECT_EQ(session["result"], "lost");
  EXPECT_EQ(session["payouts"].size(), 1u);
  // Compared with the script's time directly, without taking off the countdown as the won game
  // does.
  EXPECT_NEAR(session["gameEndSeconds"].get<double>(), 9.0, 2 * kFrame) << "lost the moment it was wrecked";
  EXPECT_LT(run.report["simSeconds"].get<double>(), 20.0) << "the run ended with its game, long before the clock";
  EXPECT_NE(run.output.find("Die "), std::string::npos) << run.output;
  EXPECT_EQ(ReadProfile(dir + "/data")["sessionCountPoliceRun"], 1);
}

TEST(GameRun, TheSameSeedGivesTheSameGame) {
  // Each run gets its own empty folder, or the second would start from the profile the first one
  // saved.
  GameRun first = RunGame(FreeRoamGame(MakeTempDir(), 2));
  GameRun second = RunGame(FreeRoamGame(MakeTempDir(), 2));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(second.exitCode, 0) << second.output;
  // Only these two sections are compared: wall-clock figures such as the startup times differ from
  // run to run.
  EXPECT_EQ(first.report["session"], second.report["session"]);
  EXPECT_EQ(first.report["player"], second.report["player"]);
}
