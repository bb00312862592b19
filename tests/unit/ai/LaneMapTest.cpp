// The lane judge the run report measures traffic with: on or off a lane's centre line, along it or
// against it, through the intersections at a lane's ends, and the grid giving the same answers as looking
// at every lane of the real city.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "ai/LaneMap.h"
#include "city/CityGenerator.h"

namespace {

/// Two lanes of one road along +x (z = -2.5 drives +x, z = +2.5 drives -x), 100 m long, 10 m wide road.
CityLayout OneRoad() {
  CityLayout city;
  city.roadWidth = 10.0f;
  // The two centre lines lie 5 m apart, so a car within 2 m of one is at least 3 m from the other
  // and the cases can test one lane at a time.
  city.lanes.push_back(CityLane{{0.0f, 0.0f, -2.5f}, {100.0f, 0.0f, -2.5f}, 0});
  city.lanes.push_back(CityLane{{100.0f, 0.0f, 2.5f}, {0.0f, 0.0f, 2.5f}, 0});
  return city;
}

/// Every lane looked at, the way the judge is defined.
LaneMap::Verdict JudgeByEveryLane(const CityLayout& city, glm::vec3 position, glm::vec3 forward) {
  // Height is dropped: both position and heading are judged in the x-z plane. The heading must
  // have a horizontal part, or it could not be normalised.
  const glm::vec2 p(position.x, position.z);
  glm::vec2 heading = glm::normalize(glm::vec2(forward.x, forward.z));
  bool nearAny = false, alongAny = false, nearestAlong = true;
  float nearest = 1e30f;
  for (const CityLane& lane : city.lanes) {
    const glm::vec2 a0(lane.start.x, lane.start.z), b0(lane.end.x, lane.end.z);
    const glm::vec2 dir = glm::normalize(b0 - a0);
    // Lengthening a lane by one road width at both ends covers the intersections. The 100 m lane
    // on a 10 m road reaches from x = -10 to x = 110, so x = 108 is still on it and x = 115 is 5 m
    // past it.
    const glm::vec2 a = a0 - dir * city.roadWidth, b = b0 + dir * city.roadWidth;
    const float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
    const float d = glm::length(p - (a + (b - a) * t));
    // A heading square to the lane gives a dot product of 0 and counts as along, so a car crossing
    // the road is not called wrong-way.
    const bool along = glm::dot(heading, dir) >= 0.0f;
    if (d <= LaneMap::kLaneMeters) nearAny = true, alongAny = alongAny || along;
    if (d < nearest) nearest = d, nearestAlong = along;
  }
  // Near one or more lanes, a single one that agrees with the heading is enough. Away from them
  // all, the nearest decides: at z = -40 heading west that is the lane at z = -2.5, 37.5 m away
  // and running east, so the verdict is wrong-way.
  return {!nearAny, nearAny ? !alongAny : !nearestAlong};
}

}  // namespace

TEST(LaneMap, JudgesDistanceAndHeadingAgainstTheNearLanes) {
  const CityLayout city = OneRoad();
  const LaneMap map(city);
  const glm::vec3 east(1, 0, 0), west(-1, 0, 0), north(0, 0, 1);
  struct Case {
    const char* what;
    glm::vec3 position, forward;
    bool offLane, wrongWay;
  };
  const Case cases[] = {
      {"on its lane, along it", {50, 0, -2.5f}, east, false, false},
      {"on its lane, against it", {50, 0, -2.5f}, west, false, true},
      {"1.9 m aside", {50, 0, -4.4f}, east, false, false},
      {"2.1 m aside, beyond the kerb side", {50, 0, -4.6f}, east, true, false},
      {"on the other lane, along that one", {50, 0, 2.5f}, west, false, false},
      {"crossing the road: along neither lane", {50, 0, -2.5f}, north, false, false},
      {"in the intersection beyond the lane's end", {108, 0, -2.5f}, east, false, false},
      {"past the intersection", {115, 0, -2.5f}, east, true, false},
      {"far off, heading against the nearest lane", {50, 0, -40}, west, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LaneMap::Verdict v = map.Judge(c.position, c.forward);
    EXPECT_EQ(v.offLane, c.offLane);
    EXPECT_EQ(v.wrongWay, c.wrongWay);
  }
}

TEST(LaneMap, TheGridAnswersAsEveryLaneDoesAllOverTheCity) {
  std::vector<std::string> problems;
  const CityLayout city = CityGenerator::GenerateFromAssets(problems);
  ASSERT_FALSE(city.lanes.empty());
  const LaneMap map(city);
  int onLane = 0, checked = 0;
  uint32_t state = 12345u;
  auto next = [&state] {
    // The fixed seed and the 32-bit wrap-around give the same sequence on every run, so a failing
    // point can be found again. The upper 24 bits divided by 2^24 give a value from 0 up to but
    // not including 1.
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 20000; ++i) {
    // The sampled area is 60 m larger than the city and starts 30 m before its minimum corner, so
    // points up to 30 m outside are compared as well.
    const glm::vec2 size = city.bounds.Size() + glm::vec2(60.0f);
    const glm::vec3 p(city.bounds.min.x - 30.0f + next() * size.x, 0.0f, city.bounds.min.y - 30.0f + next() * size.y);
    const float yaw = next() * 6.2831853f;
    const glm::vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    const LaneMap::Verdict grid = map.Judge(p, forward), every = JudgeByEveryLane(city, p, forward);
    ASSERT_EQ(grid.offLane, every.offLane) << p.x << ", " << p.z;
    ASSERT_EQ(grid.wrongWay, every.wrongWay) << p.x << ", " << p.z;
    onLane += !grid.offLane;
    ++checked;
  }
  // More than 400 of the 20000 points must be on a lane. Otherwise the two judges might agree
  // merely because nearly all points were off the road.
  EXPECT_GT(onLane, checked / 50) << "the sample reaches the lanes";
}

TEST(LaneMap, WithoutLanesEveryCarIsOnItsLane) {
  // An empty city is checked apart from the comparison above, because JudgeByEveryLane would call
  // a car off its lane when there are none.
  const LaneMap map(CityLayout{});
  const LaneMap::Verdict v = map.Judge({1, 0, 1}, {0, 0, 1});
  EXPECT_FALSE(v.offLane);
  EXPECT_FALSE(v.wrongWay);
}
