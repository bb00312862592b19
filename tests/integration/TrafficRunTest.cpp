// The traffic of a whole police run in the generated city, in-process and headless under the autopilot:
// eight cars at once, then one every 5 s up to the cap of 25, which holds while wrecks are replaced, with
// the count and the list of cars alive in step; the report says how many were round the player and why the
// relocation stopped.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "InProcessGame.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"

TEST(TrafficRun, APoliceRunFillsTheCityToItsCapAndKeepsItFull) {
  InProcessGame game({"--headless", "--play", "PoliceRun", "--car", "0", "--autopilot", "--game-time", "180", "--seed", "1"});
  ASSERT_TRUE(game.started());
  for (int i = 0; i < 600 && !(GameManager::Instance() && GameManager::Instance()->inGame); ++i) game.StepFrame();
  ASSERT_TRUE(GameManager::Instance() && GameManager::Instance()->inGame) << "the countdown ended";
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  ASSERT_NE(session, nullptr);

  std::string counts;
  double t = 0.0;
  auto stepTo = [&](double until) {
    while (t < until) {
      game.StepSeconds(5.0);
      t += 5.0;
      counts += std::to_string(static_cast<int>(t)) + "s:" + std::to_string(session->currentAiCars) + " ";
      ASSERT_EQ(static_cast<int>(session->opponents.size()), session->currentAiCars) << "at " << t << " s";
    }
  };
  game.StepSeconds(3.0);
  t = 3.0;
  EXPECT_EQ(session->currentAiCars, 8) << "the first wave";
  stepTo(95.0);
  EXPECT_EQ(session->currentAiCars, 25) << counts;
  stepTo(175.0);
  EXPECT_EQ(session->currentAiCars, 25) << "wrecks are replaced: " << counts;
  std::cout << "traffic count by game time: " << counts << "\n";

  game.StepSeconds(10.0);  // the end of the game
  const nlohmann::json report = game.Report();
  const nlohmann::json& traffic = report["traffic"];
  ASSERT_TRUE(traffic.is_object()) << report.dump(1);
  std::cout << "traffic: " << traffic.dump() << " destroyed " << report["session"]["destroyedCars"] << "\n";
  EXPECT_GE(traffic["nearPlayerMedian"].get<double>(), 1.0);
  const std::string ended = traffic["relocationEnded"].is_string() ? traffic["relocationEnded"].get<std::string>() : "";
  EXPECT_TRUE(ended == "gameOver" || ended == "noPointAhead" || ended == "noTarget") << traffic.dump();
}
