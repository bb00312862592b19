// How computer cars drive in the real city, measured as players would feel it: for traffic, waypoints
// reached per minute, the share of time crawling below 1 m/s, and the share of moving time off its lane
// or against it; for police, how much of the time they stay near the player and whether they touch it.
// The lanes are the city's own: a lane's centre line runs on through the intersections at both of its
// ends, so a car crossing or turning there is on the lanes it joins.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "city/CityLayout.h"

class LaneJudge {
 public:
  explicit LaneJudge(const CityLayout& city) : reach_(city.roadWidth) {
    for (const CityLane& lane : city.lanes) {
      const glm::vec2 a(lane.start.x, lane.start.z), b(lane.end.x, lane.end.z);
      const glm::vec2 dir = glm::normalize(b - a);
      lanes_.push_back({a - dir * reach_, b + dir * reach_, dir});
    }
  }

  struct Verdict {
    bool offLane = false;   // more than 2 m from the centre line of every lane
    bool wrongWay = false;  // heading more than 90° from the direction of every lane within 2 m (or of the
                            // nearest one when none is that near)
  };

  Verdict Judge(glm::vec3 position, glm::vec3 forward) const {
    const glm::vec2 p(position.x, position.z);
    glm::vec2 heading(forward.x, forward.z);
    const float len = glm::length(heading);
    heading = len > 1e-4f ? heading / len : glm::vec2(0.0f, 1.0f);
    Verdict v;
    bool nearAny = false, alongAny = false;
    float nearest = 1e30f;
    bool nearestAlong = true;
    for (const Lane& lane : lanes_) {
      const float d = Distance(p, lane);
      const bool along = glm::dot(heading, lane.dir) >= 0.0f;
      if (d <= kLaneMeters) {
        nearAny = true;
        alongAny = alongAny || along;
      }
      if (d < nearest) {
        nearest = d;
        nearestAlong = along;
      }
    }
    v.offLane = !nearAny;
    v.wrongWay = nearAny ? !alongAny : !nearestAlong;
    return v;
  }

  static constexpr float kLaneMeters = 2.0f;

 private:
  struct Lane {
    glm::vec2 a, b, dir;
  };
  static float Distance(glm::vec2 p, const Lane& l) {
    const glm::vec2 ab = l.b - l.a;
    const float t = std::clamp(glm::dot(p - l.a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (l.a + ab * t));
  }
  float reach_;
  std::vector<Lane> lanes_;
};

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
