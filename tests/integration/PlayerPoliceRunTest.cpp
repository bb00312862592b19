// The police patrol as a whole through the real program, headless, in the generated city with its own
// traffic: the autopilot hunts each offender and rams it to a wreck, the game runs to its end and pays
// once, and the profile holds the cash.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "RunGame.h"

TEST(PlayerPoliceRun, TheAutopilotCatchesOffendersAndTheGameIsPaidOnce) {
  for (int seed : {1, 2, 3}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string data = MakeTempDir();
    GameRun run = RunGame({"--headless", "--play", "PlayerPolice", "--car", "0", "--autopilot", "--game-time", "180",
                           "--exit-on-end", "--data-dir", data, "--seed", std::to_string(seed)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    const nlohmann::json& patrol = run.report["playerPolice"];
    const nlohmann::json& session = run.report["session"];
    SCOPED_TRACE(patrol.dump() + " " + session.dump());
    ASSERT_TRUE(patrol.is_object());
    EXPECT_EQ(session["mode"], "PlayerPolice");
    EXPECT_GE(patrol["caught"].get<int>(), 1);
    // One offender at a time: each chosen one was caught, let go, or is still hunted at the end.
    const int outcomes = patrol["caught"].get<int>() + patrol["timedOut"].get<int>();
    EXPECT_TRUE(patrol["picked"] == outcomes || patrol["picked"] == outcomes + 1);
    EXPECT_NE(session["result"], "none") << "the game ended";
    EXPECT_EQ(session["payouts"], nlohmann::json::array({session["sessionCash"]})) << "paid once, all of it";
    // A first game pays three times: each catch 4500, each fine 30.
    EXPECT_GE(session["sessionCash"].get<int>(), 0);
    EXPECT_LE(session["sessionCash"].get<int>(), 4500 * patrol["caught"].get<int>());
    const nlohmann::json profile = ReadProfile(data);
    ASSERT_TRUE(profile.is_object());
    EXPECT_EQ(profile["cashBalance"], session["sessionCash"]);
    EXPECT_EQ(profile["sessionCountPlayerPolice"], 1);
    std::printf("seed %d: playerPolice %s, cash %d\n", seed, patrol.dump().c_str(), session["sessionCash"].get<int>());
  }
}
