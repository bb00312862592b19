// How the computer cars drive in whole police runs, read from the run report as a player would feel it,
// on seeds 1 to 5: traffic keeps moving round its waypoint lines and keeps to its lanes, and at five stars
// the police close in on the player's car and ram it. Each seed prints its figures on one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "InProcessGame.h"

namespace {

nlohmann::json PoliceRunReport(int seed, bool fiveStars) {
  std::vector<std::string> args{"--headless",  "--play",     "PoliceRun", "--car",  "0",
                                "--autopilot", "--game-time", "180",      "--seed", std::to_string(seed),
                                "--quit-after", "195"};
  if (fiveStars) args.insert(args.end(), {"--wanted", "5"});
  InProcessGame game(args);
  if (!game.started()) return nullptr;
  game.RunToQuit();
  return game.Report();
}

double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

struct TrafficFigures {
  int cars = 0, minuteCars = 0;  // entries, and those alive a minute or more
  double minPerMinute = 0.0, medianPerMinute = 0.0;
  double slowShare = 1.0, offLaneShare = 1.0, wrongWayShare = 1.0;  // of the fleet's time, moving time
};

TrafficFigures ReadTraffic(const nlohmann::json& cars) {
  TrafficFigures f;
  double alive = 0, slow = 0, moving = 0, off = 0, wrong = 0;
  std::vector<double> rates;
  for (const auto& car : cars) {
    ++f.cars;
    const double seconds = car["aliveSeconds"].get<double>();
    const double carMoving = seconds * (1.0 - car["slowShare"].get<double>());
    alive += seconds;
    slow += seconds - carMoving;
    moving += carMoving;
    off += carMoving * car["offLaneShare"].get<double>();
    wrong += carMoving * car["wrongWayShare"].get<double>();
    if (seconds >= 60.0) rates.push_back(car["waypointsReached"].get<int>() * 60.0 / seconds);
  }
  f.minuteCars = static_cast<int>(rates.size());
  f.minPerMinute = rates.empty() ? 0.0 : *std::min_element(rates.begin(), rates.end());
  f.medianPerMinute = MedianOf(rates);
  if (alive > 0) f.slowShare = slow / alive;
  if (moving > 0) {
    f.offLaneShare = off / moving;
    f.wrongWayShare = wrong / moving;
  }
  return f;
}

struct PoliceFigures {
  int cars = 0, touched = 0;
  double nearShare = 0.0;  // of the fleet's time
};

PoliceFigures ReadPolice(const nlohmann::json& cars) {
  PoliceFigures f;
  double alive = 0, near = 0;
  for (const auto& car : cars) {
    ++f.cars;
    const double seconds = car["aliveSeconds"].get<double>();
    alive += seconds;
    near += seconds * car["nearShare"].get<double>();
    f.touched += car["contacts"].get<int>() > 0;
  }
  if (alive > 0) f.nearShare = near / alive;
  return f;
}

}  // namespace

class DrivingGoals : public ::testing::TestWithParam<int> {};

TEST_P(DrivingGoals, TrafficKeepsMovingInLaneAndPoliceRamThePlayer) {
  const int seed = GetParam();
  const nlohmann::json traffic = PoliceRunReport(seed, false);
  ASSERT_TRUE(traffic["traffic"]["cars"].is_array()) << traffic.dump(1);
  const nlohmann::json police = PoliceRunReport(seed, true);
  ASSERT_TRUE(police["police"]["cars"].is_array()) << police.dump(1);
  const TrafficFigures t = ReadTraffic(traffic["traffic"]["cars"]);
  const PoliceFigures p = ReadPolice(police["police"]["cars"]);
  std::printf(
      "seed %d: traffic %d cars (%d a minute or more) waypoints/min min %.1f median %.1f, slow %.1f%%, "
      "off lane %.2f%%, wrong way %.2f%%; police (5 stars) %d cars, %d touched the player, near %.1f%%\n",
      seed, t.cars, t.minuteCars, t.minPerMinute, t.medianPerMinute, 100 * t.slowShare, 100 * t.offLaneShare,
      100 * t.wrongWayShare, p.cars, p.touched, 100 * p.nearShare);

  EXPECT_GT(t.minuteCars, 0);
  EXPECT_GE(t.minPerMinute, 3.0);
  EXPECT_GE(t.medianPerMinute, 8.0);
  EXPECT_LT(t.slowShare, 0.15);
  EXPECT_LT(t.offLaneShare, 0.02);
  EXPECT_LT(t.wrongWayShare, 0.02);
  EXPECT_GE(p.cars, 5);
  EXPECT_GE(p.touched, 4);
  EXPECT_GE(p.nearShare, 0.30);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DrivingGoals, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& seed) { return "Seed" + std::to_string(seed.param); });
