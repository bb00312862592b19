// How computer cars drive in the real city, measured as players would feel it: for traffic, waypoints
// reached per minute, the share of time crawling below 1 m/s, and the share of moving time off its lane
// or against it (judged by the game's own LaneMap); for police, how much of the time they
// stay near the player and whether they touch it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

/// One traffic car's figures over its life.
struct TrafficFigures {
  std::string name;
  double aliveSeconds = 0.0;
  int waypointsReached = 0;
  double slowSeconds = 0.0;
  double movingSeconds = 0.0;
  double offLaneSeconds = 0.0;
  double wrongWaySeconds = 0.0;

  double WaypointsPerMinute() const { return aliveSeconds > 0.0 ? waypointsReached * 60.0 / aliveSeconds : 0.0; }
  double SlowShare() const { return aliveSeconds > 0.0 ? slowSeconds / aliveSeconds : 0.0; }
};

/// One police car's figures over its life.
struct PoliceFigures {
  std::string name;
  double aliveSeconds = 0.0;
  double nearSeconds = 0.0;  // within 30 m of the player
  double minDistance = 1e9;
  int contacts = 0;
};

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}
