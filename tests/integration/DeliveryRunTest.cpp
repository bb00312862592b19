// Delivery games through the real program, headless, in the generated city under the autopilot: it fetches
// packages and drives them to their destinations with two police cars after it, the game ends on its clock
// (or with the car wrecked), pays once, and the profile holds the game's cash.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "RunGame.h"

TEST(DeliveryRun, TheAutopilotDeliversPackagesAndTheGameIsPaidOnce) {
  for (int seed : {1, 2, 3}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string data = MakeTempDir();
    GameRun run = RunGame({"--headless", "--play", "Delivery", "--car", "0", "--autopilot", "--game-time", "180",
                           "--exit-on-end", "--seed", std::to_string(seed), "--data-dir", data});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    const auto& session = run.report["session"];
    const auto& delivery = run.report["delivery"];
    SCOPED_TRACE(delivery.dump() + " " + session.dump());
    ASSERT_TRUE(delivery.is_object());
    EXPECT_EQ(session["mode"], "Delivery");
    EXPECT_NE(session["result"], "none") << "the game ended";
    EXPECT_EQ(session["payouts"], nlohmann::json::array({session["sessionCash"]})) << "paid once, all of it";

    const int pickedUp = delivery["pickedUp"], delivered = delivery["delivered"], destroyed = delivery["destroyed"];
    EXPECT_GE(delivered, 1);
    // Every package taken was delivered or wrecked, but for the one on board when the game ended.
    EXPECT_GE(pickedUp, delivered + destroyed);
    EXPECT_LE(pickedUp, delivered + destroyed + 1);
    // A first game triples what a package pays: up to 1500 each.
    EXPECT_GT(delivery["cashPaid"].get<int>(), 0);
    EXPECT_LE(delivery["cashPaid"].get<int>(), 1500 * delivered);
    EXPECT_LE(run.report["wanted"]["maxLevel"].get<int>(), 2) << "two police cars at most, and no stars";

    const nlohmann::json profile = ReadProfile(data);
    ASSERT_TRUE(profile.is_object());
    EXPECT_EQ(profile["cashBalance"], session["sessionCash"]);
    EXPECT_EQ(profile["sessionCountDelivery"], 1);
  }
}
