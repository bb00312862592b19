// Survival games as a whole through the real program, headless, in the generated city: the autopilot
// drives from checkpoint to checkpoint under five police cars until the clock runs out or the police
// wreck the car; the game ends, pays once, and the profile holds what it paid.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "RunGame.h"

TEST(SurvivalRun, TheAutopilotReachesCheckpointsAndTheGameEndsAndPaysOnce) {
  int reachedInAll = 0;
  for (int seed : {2, 3, 8}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string data = MakeTempDir();
    GameRun run = RunGame({"--headless", "--play", "Survival", "--car", "0", "--autopilot", "--game-time", "180",
                           "--exit-on-end", "--data-dir", data, "--seed", std::to_string(seed)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    const auto& session = run.report["session"];
    SCOPED_TRACE(session.dump());
    EXPECT_EQ(session["mode"], "Survival");
    EXPECT_TRUE(session["result"] == "won" || session["result"] == "lost");
    EXPECT_EQ(session["payouts"], nlohmann::json::array({session["sessionCash"]})) << "paid once, all of it";
    // The police ram the car from the first seconds on; the game goes on until the clock or a wreck ends it.
    EXPECT_GT(session["gameEndSeconds"].get<double>() - session["countdownEndSeconds"].get<double>(), 20.0);

    ASSERT_TRUE(run.report["survival"].is_object()) << run.report.dump(1);
    const int reached = run.report["survival"]["checkpointsReached"].get<int>();
    reachedInAll += reached;
    // Over seeds 1-10 the autopilot reaches 1 to 6 (7 of 10 seeds reach two or more; 8 of 10 while every
    // car's contacts were begun again at each physics step).
    EXPECT_GE(reached, 2);
    // The first game of the mode pays three times 450 a checkpoint (crashes pay on top).
    EXPECT_GE(session["sessionCash"].get<int>(), reached * 3 * 450);

    const nlohmann::json profile = ReadProfile(data);
    ASSERT_TRUE(profile.is_object());
    EXPECT_EQ(profile["cashBalance"], session["sessionCash"]);
    EXPECT_EQ(profile["sessionCountSurvival"], 1);
  }
  std::printf("checkpoints reached on seeds 2, 3 and 8: %d\n", reachedInAll);
}
