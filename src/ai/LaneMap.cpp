/*
 * Flattens the city's lanes to the ground plane and answers whether a car is on one and heading
 * along it. The constructor lengthens the lanes, lays a grid over them and lists in each cell the
 * lanes close to it. Judge reads the car's cell first and falls back to all lanes when that cannot
 * settle which is nearest. Nothing changes after construction.
 */
#include "ai/LaneMap.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "city/CityLayout.h"

LaneMap::LaneMap(const CityLayout& city) {
  const float reach = city.roadWidth;
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const CityLane& lane : city.lanes) {
    const glm::vec2 a(lane.start.x, lane.start.z), b(lane.end.x, lane.end.z);
    const float length = glm::length(b - a);
    if (!(length > 1e-4f)) continue;  // a lane without a direction judges nothing
    const glm::vec2 dir = (b - a) / length;
    const Lane l{a - dir * reach, b + dir * reach, dir};
    lanes_.push_back(l);
    lo = glm::min(lo, glm::min(l.a, l.b));
    hi = glm::max(hi, glm::max(l.a, l.b));
  }
  if (lanes_.empty()) return;
  // The margin lets cars a little outside the outermost lanes still fall in a cell.
  origin_ = lo - glm::vec2(kNearbyMeters);
  const glm::vec2 size = hi + glm::vec2(kNearbyMeters) - origin_;
  // The extra column keeps a point on the far edge inside: lane ends from x = -10 to 110 give an
  // origin of -25 and a size of 150, so 16 columns, and x = 125 lands in column 15, the last.
  columns_ = static_cast<int>(std::ceil(size.x / kCellMeters)) + 1;
  rows_ = static_cast<int>(std::ceil(size.y / kCellMeters)) + 1;
  cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), {});
  const float halfDiagonal = kCellMeters * 0.70711f;
  for (size_t i = 0; i < lanes_.size(); ++i) {
    const Lane& l = lanes_[i];
    const glm::vec2 from = glm::min(l.a, l.b) - glm::vec2(kNearbyMeters) - origin_;
    const glm::vec2 to = glm::max(l.a, l.b) + glm::vec2(kNearbyMeters) - origin_;
    const int x0 = std::max(0, static_cast<int>(from.x / kCellMeters));
    const int z0 = std::max(0, static_cast<int>(from.y / kCellMeters));
    const int x1 = std::min(columns_ - 1, static_cast<int>(to.x / kCellMeters));
    const int z1 = std::min(rows_ - 1, static_cast<int>(to.y / kCellMeters));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const glm::vec2 centre = origin_ + glm::vec2((x + 0.5f) * kCellMeters, (z + 0.5f) * kCellMeters);
        // Half a diagonal is added because the test uses the cell's centre: a corner within 15 m
        // of a lane can have its centre up to about 22.07 m away.
        if (Distance(centre, l) <= kNearbyMeters + halfDiagonal)
          cells_[static_cast<size_t>(z) * static_cast<size_t>(columns_) + static_cast<size_t>(x)].push_back(static_cast<int>(i));
      }
  }
}

float LaneMap::Distance(glm::vec2 p, const Lane& lane) {
  const glm::vec2 ab = lane.b - lane.a;
  // Clamping t measures to the nearer end when the point lies beyond the segment; the floor on the
  // divisor avoids dividing by zero.
  const float t = std::clamp(glm::dot(p - lane.a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
  return glm::length(p - (lane.a + ab * t));
}

int LaneMap::CellIndex(glm::vec2 p) const {
  const glm::vec2 local = (p - origin_) / kCellMeters;
  if (!(local.x >= 0.0f && local.y >= 0.0f)) return -1;  // also a position that is not a number
  const int x = static_cast<int>(local.x), z = static_cast<int>(local.y);
  if (x >= columns_ || z >= rows_) return -1;
  return z * columns_ + x;
}

LaneMap::Verdict LaneMap::Judge(glm::vec3 position, glm::vec3 forward) const {
  Verdict verdict;
  if (lanes_.empty()) return verdict;
  const glm::vec2 p(position.x, position.z);
  glm::vec2 heading(forward.x, forward.z);
  const float length = glm::length(heading);
  // A car pointing straight up or down has no heading on the ground, so +z stands in for it.
  heading = length > 1e-4f ? heading / length : glm::vec2(0.0f, 1.0f);

  bool nearAny = false, alongAny = false, nearestAlong = true;
  float nearest = 1e30f;
  auto look = [&](const Lane& lane) {
    const float d = Distance(p, lane);
    // Exactly 90° still counts as along the lane.
    const bool along = glm::dot(heading, lane.dir) >= 0.0f;
    if (d <= kLaneMeters) {
      nearAny = true;
      alongAny = alongAny || along;
    }
    if (d < nearest) {
      nearest = d;
      nearestAlong = along;
    }
  };
  const int cell = CellIndex(p);
  if (cell >= 0)
    for (int i : cells_[static_cast<size_t>(cell)]) look(lanes_[static_cast<size_t>(i)]);
  // A lane found within 15 m is truly the nearest, since any closer one would be listed in the
  // same cell. Otherwise, or outside the grid, the search starts over on all lanes.
  if (!(nearest <= kNearbyMeters)) {
    nearAny = alongAny = false;
    nearest = 1e30f;
    for (const Lane& lane : lanes_) look(lane);
  }
  verdict.offLane = !nearAny;
  // One agreeing lane in reach is enough, so a car turning where lanes cross is not wrong for
  // opposing the others.
  verdict.wrongWay = nearAny ? !alongAny : !nearestAlong;
  return verdict;
}
