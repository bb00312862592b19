// A free-roaming game through the real program, headless, in which a script crashes the car into walls
// (a door comes loose), damages it up to 0.6 of its maximum and sets it down in a workshop: the garage
// visit follows, and with the repair button pressed the car comes back whole and the repair is paid once
// from the game's cash; without it the loose door stays loose. The crashes' own damage varies with
// whatever else is in the world (a quarter to nearly a half of the maximum), so the script tops it up to
// a known level rather than adding a fixed share that could wreck the car before the workshop.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "RunGame.h"

TEST(WorkshopRun, ADamagedCarIsTakenInRepairedAndPaidFor) {
  for (bool repair : {true, false}) {
    SCOPED_TRACE(repair ? "repaired" : "resumed without a repair");
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string scriptPath = dir + "/workshop.txt";
    {
      std::ofstream script(scriptPath);
      // The swipes come first: one drags the door along the wall until it comes loose. After the hard
      // crash the car stands turned towards the buildings, and each swipe ends in them instead.
      script << "1.0 click-on playArrowsButton\n"
                "5 crash player 20 side\n"
                "6.6 crash player 20 side\n"
                "8.2 crash player 20 side\n"
                "10 crash player 60\n"  // a hard crash pays well
                "12 damage player to 0.6\n"
                "13 teleport player Workshop0\n";
      script << (repair ? "20 click-on repairButtonWorkshop\n" : "20 click-on resumeButtonWorkshop\n");
    }
    GameRun run = RunGame({"--headless", "--play", "FreeRoam", "--car", "12", "--game-time", "30", "--exit-on-end",
                           "--seed", "1", "--data-dir", dir, "--script", scriptPath});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    const auto& workshop = run.report["workshop"];
    const auto& player = run.report["player"];
    const auto& session = run.report["session"];
    SCOPED_TRACE(workshop.dump() + " " + player.dump() + " " + session.dump());
    EXPECT_EQ(session["result"], "won") << "the car lived to the end of the clock";
    EXPECT_EQ(session["payouts"].size(), 1u);
    EXPECT_EQ(workshop["visits"], 1);
    if (repair) {
      EXPECT_EQ(workshop["repairs"], 1);
      EXPECT_EQ(workshop["cost"], 400);
      EXPECT_EQ(player["panelsLoose"], 0);
      EXPECT_EQ(player["tiresOff"], 0);
      EXPECT_LT(player["damage"].get<double>(), 100.0);
    } else {
      EXPECT_EQ(workshop["repairs"], 0);
      EXPECT_GE(player["panelsLoose"].get<int>(), 1) << "the crashes did loosen a panel";
      EXPECT_GT(player["damage"].get<double>(), 400.0);
    }
  }
}

// The autopilot alone: after the same crashes (which pay for a repair) the script only damages the car to
// 0.6 of its maximum, wherever it is. The workshops open, and the autopilot leaves its tour, drives into
// the nearest, stops inside it and repairs in the garage.
TEST(WorkshopRun, TheAutopilotTakesADamagedCarToAWorkshopAndRepairs) {
  for (int seed : {1, 2, 3}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string scriptPath = dir + "/damage.txt";
    {
      std::ofstream script(scriptPath);
      script << "5 crash player 60\n"
                "7 crash player 20 side\n"
                "8.6 crash player 20 side\n"
                "10.2 crash player 20 side\n"
                "12 damage player to 0.6\n";
    }
    GameRun run = RunGame({"--headless", "--play", "FreeRoam", "--car", "0", "--autopilot", "--game-time", "120",
                           "--exit-on-end", "--seed", std::to_string(seed), "--data-dir", dir, "--script", scriptPath});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    const auto& workshop = run.report["workshop"];
    const auto& player = run.report["player"];
    SCOPED_TRACE(workshop.dump() + " " + player.dump() + " " + run.report["session"].dump());
    EXPECT_EQ(workshop["visits"], 1) << "one visit: repaired, the workshops close";
    EXPECT_EQ(workshop["repairs"], 1);
    EXPECT_EQ(workshop["cost"], 400);
    // Repaired from 0.6 of the car's 700 to nothing; what traffic does to it afterwards stays well short.
    EXPECT_LT(player["damage"].get<double>(), 0.5 * 700.0);
  }
}
