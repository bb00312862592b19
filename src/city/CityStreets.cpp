/*
 * Lays out a rectangular street grid centred on the origin and appends it to the layout step by
 * step. Grid lines come first, then crossings, road stretches, lanes, paint and the two ground
 * meshes, each step reading what earlier ones stored. Roads and lanes refer to each other by
 * index, so the order of pushes is part of the result. The index helpers work from the grid line
 * counts, so they hold only once the lines are in place and for a layout that was empty before the
 * build.
 */
#include "city/CityStreets.h"

#include <algorithm>
#include <cmath>

#include "city/CityGeometry.h"

namespace {

constexpr float kSurfacePiece = 10.0f;   // longest side of a ground triangle pair
// Drawn, a road is one piece from crossing to crossing, each crossing one piece: they meet edge to edge
// (a crossing is as wide as its roads), so no crack opens where they join.
constexpr float kLookPiece = 1e6f;
constexpr float kDashLength = 3.0f;
constexpr float kDashGap = 3.0f;
constexpr float kCrosswalkDepth = 3.0f;
constexpr float kStopLineDepth = 0.4f;
constexpr float kPaintLift = 0.01f;      // paint sits just above the asphalt

// A direction along +z gives +x and one along +x gives -z. The result keeps unit length only if
// dir is flat and of unit length.
glm::vec3 RightOf(glm::vec3 dir) { return glm::vec3(dir.z, 0.0f, -dir.x); }

// Reads the road's lanes through their indices, so both lanes must already be in the layout.
void AddMarkings(CityLayout& city, const CityRoad& road) {
  const glm::vec3 dir = glm::normalize(road.end - road.start);
  const float yaw = CityGeometry::YawOf(dir);
  const float length = glm::length(road.end - road.start);
  // Dashed centre line, clear of the crosswalks at both ends.
  const float clear = kCrosswalkDepth + 1.5f;
  // Only whole dashes are laid. On a stretch 40 long they start at 4.5, 10.5, 16.5, 22.5 and 28.5;
  // one at 34.5 would end at 37.5, past the limit of 35.5.
  for (float s = clear; s + kDashLength <= length - clear; s += kDashLength + kDashGap) {
    const glm::vec3 c = road.start + dir * (s + kDashLength * 0.5f) + glm::vec3(0.0f, kPaintLift, 0.0f);
    city.markings.push_back({c, {0.15f, kDashLength}, yaw, CityMarkingKind::CentreDash});
  }
  // A crosswalk at each end of the stretch, where it meets the intersection.
  for (int end = 0; end < 2; ++end) {
    const glm::vec3 edge = end == 0 ? road.start : road.end;
    const glm::vec3 inward = end == 0 ? dir : -dir;
    // Centred 1.8 in from the crossing, so the stripes cover 0.3 to 3.3.
    const glm::vec3 c = edge + inward * (kCrosswalkDepth * 0.5f + 0.3f) + glm::vec3(0.0f, kPaintLift, 0.0f);
    city.markings.push_back({c, {road.width - 1.0f, kCrosswalkDepth}, yaw, CityMarkingKind::Crosswalk});
  }
  // A stop line across each lane, before the crosswalk it drives into.
  for (int laneIndex : road.lanes) {
    const CityLane& lane = city.lanes[static_cast<std::size_t>(laneIndex)];
    const glm::vec3 laneDir = lane.Direction();
    // The centre lies 3.9 before the lane's end, so the line covers 3.7 to 4.1 and leaves 0.4 free
    // before the crosswalk.
    const glm::vec3 c = lane.end - laneDir * (kCrosswalkDepth + 0.3f + 0.6f) + glm::vec3(0.0f, kPaintLift, 0.0f);
    city.markings.push_back(
        {c, {road.width * 0.5f - 0.6f, kStopLineDepth}, lane.YawDegrees(), CityMarkingKind::StopLine});
  }
}

}  // namespace

// Neither helper checks its range: here i must stay below the number of blocks along x, while j
// may equal the number along z. With 3 blocks along x, i = 1 and j = 2 give 7.
int CityStreets::RoadAlongX(const CityLayout& city, int i, int j) {
  const int blocksX = static_cast<int>(city.gridLinesX.size()) - 1;
  return j * blocksX + i;
}

// Skips all stretches along x first. With 3 by 2 blocks those number 9, so i = 1 and j = 1 give 9
// + 2 + 1 = 12.
int CityStreets::RoadAlongZ(const CityLayout& city, int i, int j) {
  const int blocksX = static_cast<int>(city.gridLinesX.size()) - 1;
  const int blocksZ = static_cast<int>(city.gridLinesZ.size()) - 1;
  const int alongX = blocksX * (blocksZ + 1);
  return alongX + i * blocksZ + j;
}

CityRect CityStreets::RoadRect(const CityRoad& road) {
  const float h = road.width * 0.5f;
  if (road.alongX) {
    return {{std::min(road.start.x, road.end.x), road.start.z - h}, {std::max(road.start.x, road.end.x), road.start.z + h}};
  }
  return {{road.start.x - h, std::min(road.start.z, road.end.z)}, {road.start.x + h, std::max(road.start.z, road.end.z)}};
}

void CityStreets::Build(const CityConfig& config, CityLayout& city) {
  const float rw = config.roadWidth;
  // Centre line to centre line is one block plus half a road on either side of it.
  const float pitch = config.blockSize + rw;
  city.roadWidth = rw;
  city.laneOffset = rw * 0.25f;
  city.sidewalkWidth = config.sidewalkWidth;
  city.kerbHeight = config.kerbHeight;
  for (int i = 0; i <= config.blocksX; ++i) {
    // With 2 blocks and a pitch of 50 the lines fall at -50, 0 and 50.
    city.gridLinesX.push_back(-0.5f * pitch * static_cast<float>(config.blocksX) + pitch * static_cast<float>(i));
  }
  for (int j = 0; j <= config.blocksZ; ++j) {
    city.gridLinesZ.push_back(-0.5f * pitch * static_cast<float>(config.blocksZ) + pitch * static_cast<float>(j));
  }
  const std::vector<float>& xs = city.gridLinesX;
  const std::vector<float>& zs = city.gridLinesZ;
  city.drivableBounds = {{xs.front() - rw * 0.5f, zs.front() - rw * 0.5f}, {xs.back() + rw * 0.5f, zs.back() + rw * 0.5f}};

  for (int j = 0; j <= config.blocksZ; ++j) {
    for (int i = 0; i <= config.blocksX; ++i) {
      city.intersections.push_back({{xs[static_cast<std::size_t>(i)], 0.0f, zs[static_cast<std::size_t>(j)]}, rw, i, j});
    }
  }
  // Stretches along x first (row by row), then along z (column by column): RoadAlongX/Z index them so.
  for (int j = 0; j <= config.blocksZ; ++j) {
    for (int i = 0; i < config.blocksX; ++i) {
      CityRoad road;
      // Stretches stop at the crossing's edge, half a road from its centre. Between lines -50 and
      // 0 with roads 10 wide this one runs from -45 to -5, exactly one block long.
      road.start = {xs[static_cast<std::size_t>(i)] + rw * 0.5f, 0.0f, zs[static_cast<std::size_t>(j)]};
      road.end = {xs[static_cast<std::size_t>(i) + 1] - rw * 0.5f, 0.0f, zs[static_cast<std::size_t>(j)]};
      road.width = rw;
      road.alongX = true;
      city.roads.push_back(road);
    }
  }
  for (int i = 0; i <= config.blocksX; ++i) {
    for (int j = 0; j < config.blocksZ; ++j) {
      CityRoad road;
      road.start = {xs[static_cast<std::size_t>(i)], 0.0f, zs[static_cast<std::size_t>(j)] + rw * 0.5f};
      road.end = {xs[static_cast<std::size_t>(i)], 0.0f, zs[static_cast<std::size_t>(j) + 1] - rw * 0.5f};
      road.width = rw;
      road.alongX = false;
      city.roads.push_back(road);
    }
  }
  for (std::size_t r = 0; r < city.roads.size(); ++r) {
    CityRoad& road = city.roads[r];
    const glm::vec3 dir = glm::normalize(road.end - road.start);
    const glm::vec3 offset = RightOf(dir) * city.laneOffset;
    road.lanes[0] = static_cast<int>(city.lanes.size());
    // The second lane swaps the ends and negates the offset, so both lanes keep to the right of
    // their own direction of travel.
    city.lanes.push_back({road.start + offset, road.end + offset, static_cast<int>(r)});
    road.lanes[1] = static_cast<int>(city.lanes.size());
    city.lanes.push_back({road.end - offset, road.start - offset, static_cast<int>(r)});
  }
  for (const CityRoad& road : city.roads) AddMarkings(city, road);

  for (const CityIntersection& x : city.intersections) {
    const CityRect r{{x.centre.x - x.size * 0.5f, x.centre.z - x.size * 0.5f},
                     {x.centre.x + x.size * 0.5f, x.centre.z + x.size * 0.5f}};
    CityGeometry::AddFlatRect(city.drivableSurface, r, 0.0f, kSurfacePiece);
    CityGeometry::AddFlatRect(city.drivableLook, r, 0.0f, kLookPiece);
  }
  for (const CityRoad& road : city.roads) {
    CityGeometry::AddFlatRect(city.drivableSurface, RoadRect(road), 0.0f, kSurfacePiece);
    CityGeometry::AddFlatRect(city.drivableLook, RoadRect(road), 0.0f, kLookPiece);
  }
}
