#include "city/CityPlaces.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "city/CityGeometry.h"
#include "city/CityStreets.h"

namespace {

// A loop round the blocks [x0, x1) x [z0, z1) of the grid.
struct LoopRect {
  int x0, z0, x1, z1;
  bool clockwise;  // seen from above: the loop turns right at every corner and keeps the blocks on its right

  bool operator==(const LoopRect& o) const {
    return x0 == o.x0 && z0 == o.z0 && x1 == o.x1 && z1 == o.z1 && clockwise == o.clockwise;
  }
};

// The corners of a loop where its lanes cross, in driving order. Traffic keeps right, so a clockwise loop
// uses the lanes next to the blocks it circles and an anticlockwise one the lanes on the far side.
std::vector<glm::vec3> LoopCorners(const CityLayout& city, const LoopRect& r) {
  const float off = city.laneOffset;
  const float x0 = city.gridLinesX[static_cast<std::size_t>(r.x0)], x1 = city.gridLinesX[static_cast<std::size_t>(r.x1)];
  const float z0 = city.gridLinesZ[static_cast<std::size_t>(r.z0)], z1 = city.gridLinesZ[static_cast<std::size_t>(r.z1)];
  if (r.clockwise) {
    return {{x0 + off, 0.0f, z0 + off}, {x0 + off, 0.0f, z1 - off}, {x1 - off, 0.0f, z1 - off}, {x1 - off, 0.0f, z0 + off}};
  }
  return {{x0 - off, 0.0f, z0 - off}, {x1 + off, 0.0f, z0 - off}, {x1 + off, 0.0f, z1 + off}, {x0 - off, 0.0f, z1 + off}};
}

// A left turn's waypoint: `lead` straight on beyond the crossing `a` of its lanes, but on the street: at
// the city's rim the street ends at the kerb, and a waypoint beyond it could not be driven to.
glm::vec3 LeftTurnWaypoint(const CityLayout& city, glm::vec3 a, glm::vec3 in, float lead) {
  constexpr float kInsideKerb = 1.5f;  // m
  const CityRect& paved = city.drivableBounds;
  float room = lead;
  if (in.x > 0.5f) room = std::min(room, paved.max.x - kInsideKerb - a.x);
  if (in.x < -0.5f) room = std::min(room, a.x - paved.min.x - kInsideKerb);
  if (in.z > 0.5f) room = std::min(room, paved.max.y - kInsideKerb - a.z);
  if (in.z < -0.5f) room = std::min(room, a.z - paved.min.y - kInsideKerb);
  return a + in * std::max(room, 0.0f);
}

void AddWaypointLines(const CityConfig& config, CityLayout& city, CityRandom& random) {
  const int bx = config.blocksX, bz = config.blocksZ;
  std::vector<LoopRect> loops = {{0, 0, bx, bz, true}, {0, 0, bx, bz, false}};
  int attempts = 0;
  while (static_cast<int>(loops.size()) < config.waypointLines && attempts++ < 1000) {
    const int w = random.Int(1, std::max(1, std::min(4, bx - 1)));
    const int h = random.Int(1, std::max(1, std::min(4, bz - 1)));
    const int x0 = random.Int(0, bx - w), z0 = random.Int(0, bz - h);
    const LoopRect r{x0, z0, x0 + w, z0 + h, random.Chance(0.5f)};
    if (std::find(loops.begin(), loops.end(), r) == loops.end()) loops.push_back(r);
  }
  for (std::size_t k = 0; k < loops.size(); ++k) {
    const std::vector<glm::vec3> corners = LoopCorners(city, loops[k]);
    CityWaypointLine line;
    line.name = std::string("WaypointLine_") + (k < 10 ? "0" : "") + std::to_string(k);
    const std::size_t n = corners.size();
    for (std::size_t c = 0; c < n; ++c) {
      const glm::vec3 a = corners[c];
      const glm::vec3 b = corners[(c + 1) % n];
      const int pieces = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / config.waypointSpacing)));
      // A car heads for a waypoint until it is within reach of it (10 m) and then for the next one, so it
      // turns that far before the corner's waypoint. A right turn cut short stays on the car's own side of
      // the street: its waypoint sits a little outside the lanes' crossing and the turn runs through it.
      // A left turn cut short runs across the oncoming lanes: its waypoint sits straight on beyond the
      // crossing, so the car keeps to its lane until a few metres short of the crossing and turns there,
      // tightly, onto its new lane. At the city's rim the street ends sooner, and the waypoint stays on it.
      const glm::vec3 in = glm::normalize(a - corners[(c + n - 1) % n]);
      const glm::vec3 out = glm::normalize(b - a);
      if (loops[k].clockwise)
        line.points.push_back(a + glm::normalize(in - out) * config.waypointCornerOffset);
      else
        line.points.push_back(LeftTurnWaypoint(city, a, in, config.waypointLeftTurnLead));
      for (int i = 1; i < pieces; ++i) line.points.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(pieces)));
    }
    city.waypointLines.push_back(std::move(line));
  }
}

CitySpawnPoint SpawnOnLane(const CityLayout& city, int laneIndex, CityRandom& random) {
  const CityLane& lane = city.lanes[static_cast<std::size_t>(laneIndex)];
  const float t = 0.5f + random.Range(-0.15f, 0.15f);
  return {lane.start + (lane.end - lane.start) * t, lane.YawDegrees(), laneIndex};
}

bool InIntersection(const CityLayout& city, glm::vec3 p, float margin) {
  for (const CityIntersection& x : city.intersections) {
    const float half = x.size * 0.5f + margin;
    if (std::abs(p.x - x.centre.x) < half && std::abs(p.z - x.centre.z) < half) return true;
  }
  return false;
}

/// The lane whose centre line runs through `p` in direction `d` (on its stretch), or -1.
int LaneThrough(const CityLayout& city, glm::vec3 p, glm::vec3 d) {
  for (std::size_t i = 0; i < city.lanes.size(); ++i) {
    const CityLane& lane = city.lanes[i];
    const glm::vec3 dir = lane.Direction();
    if (glm::dot(dir, d) < 0.9999f) continue;
    const glm::vec3 along = p - lane.start;
    const float t = glm::dot(along, dir);
    if (t < 0.0f || t > glm::length(lane.end - lane.start)) continue;
    if (glm::length(along - dir * t) < 0.01f) return static_cast<int>(i);
  }
  return -1;
}

/// Whether a car at `p` heading along `d` takes a waypoint ahead on a line leading on along `d` as its
/// first: the waypoint nearest to it of all lines (the first on a tie, as the traffic driver takes it).
bool FirstWaypointLeadsOn(const CityLayout& city, glm::vec3 p, glm::vec3 d) {
  const CityWaypointLine* nearestLine = nullptr;
  std::size_t nearest = 0;
  float best = 1e30f;
  for (const CityWaypointLine& line : city.waypointLines) {
    for (std::size_t k = 0; k < line.points.size(); ++k) {
      const glm::vec3 q = line.points[k] - p;
      const float distance = glm::dot(q, q);
      if (distance < best) {
        best = distance;
        nearestLine = &line;
        nearest = k;
      }
    }
  }
  if (!nearestLine) return false;
  const glm::vec3 w = nearestLine->points[nearest];
  const glm::vec3 next = nearestLine->points[(nearest + 1) % nearestLine->points.size()];
  constexpr float kStraight = 0.9998f;  // cosine of about 1 degree
  return glm::length(w - p) > 0.01f && glm::dot(glm::normalize(w - p), d) > kStraight &&
         glm::dot(glm::normalize(next - w), d) > kStraight;
}

// Traffic starts on a waypoint line, a few metres short of one of its waypoints and facing along the line,
// so the waypoint nearest to a new car is the one just ahead on its own lane: on a two-way street the other
// lane's line is twice the lane offset away, farther than that waypoint, and the car drives straight on
// instead of turning round. Waypoints at intersections are left out, so no car starts on a crossing.
void AddTrafficSpawnPoints(const CityConfig& config, CityLayout& city, CityRandom& random,
                           const std::vector<glm::vec2>& keepAwayFrom) {
  constexpr float kShortOfWaypoint = 3.0f;      // m; below the 2 x lane offset to the other lane's line
  constexpr float kIntersectionMargin = 3.0f;   // m round a crossing where no car starts
  constexpr float kSamePlace = 1.0f;            // m: lines sharing a lane share its waypoints
  std::vector<CitySpawnPoint> candidates;
  std::vector<glm::vec2> where;
  for (const CityWaypointLine& line : city.waypointLines) {
    const std::size_t n = line.points.size();
    for (std::size_t i = 0; i < n; ++i) {
      const glm::vec3 a = line.points[i], b = line.points[(i + 1) % n];
      if (glm::length(b - a) < 2.0f * kShortOfWaypoint) continue;
      const glm::vec3 d = glm::normalize(b - a);
      const glm::vec3 p = b - d * kShortOfWaypoint;
      if (InIntersection(city, b, kIntersectionMargin) || InIntersection(city, p, kIntersectionMargin)) continue;
      const int lane = LaneThrough(city, p, d);
      if (lane < 0 || !FirstWaypointLeadsOn(city, p, d)) continue;
      const glm::vec2 p2(p.x, p.z);
      const bool known = std::any_of(where.begin(), where.end(), [&](glm::vec2 q) { return glm::distance(q, p2) < kSamePlace; });
      if (known) continue;
      candidates.push_back({p, city.lanes[static_cast<std::size_t>(lane)].YawDegrees(), lane});
      where.push_back(p2);
    }
  }
  std::vector<char> taken(candidates.size(), 0);
  for (int k : CityGeometry::PickSpread(where, config.trafficSpawnPoints, random, taken, keepAwayFrom))
    city.trafficSpawnPoints.push_back(candidates[static_cast<std::size_t>(k)]);
}

void AddSpawnPoints(const CityConfig& config, CityLayout& city, CityRandom& random) {
  std::vector<glm::vec2> mids;
  for (const CityLane& lane : city.lanes) {
    const glm::vec3 m = (lane.start + lane.end) * 0.5f;
    mids.emplace_back(m.x, m.z);
  }
  std::vector<char> taken(city.lanes.size(), 0);
  std::vector<glm::vec2> placed;

  // The player starts somewhere in the middle half of the city, never at its edge.
  const glm::vec2 half = city.drivableBounds.Size() * 0.5f;
  std::vector<char> notCentral(city.lanes.size(), 0);
  for (std::size_t i = 0; i < mids.size(); ++i) {
    notCentral[i] = (std::abs(mids[i].x) > half.x * 0.5f || std::abs(mids[i].y) > half.y * 0.5f) ? 1 : 0;
  }
  for (int lane : CityGeometry::PickSpread(mids, config.playerSpawnPoints, random, notCentral)) {
    taken[static_cast<std::size_t>(lane)] = 1;
    city.playerSpawnPoints.push_back(SpawnOnLane(city, lane, random));
    placed.push_back(mids[static_cast<std::size_t>(lane)]);
  }
  for (int lane : CityGeometry::PickSpread(mids, config.policeSpawnPoints, random, taken, placed)) {
    city.policeSpawnPoints.push_back(SpawnOnLane(city, lane, random));
    placed.push_back(mids[static_cast<std::size_t>(lane)]);
  }
  AddTrafficSpawnPoints(config, city, random, placed);
}

void AddPickupSpots(const CityConfig& config, CityLayout& city, CityRandom& random) {
  // On the centre line of a stretch: reachable from both lanes, and clear of the spawn points' cars.
  std::vector<glm::vec2> mids;
  for (const CityRoad& road : city.roads) {
    const glm::vec3 m = (road.start + road.end) * 0.5f;
    mids.emplace_back(m.x, m.z);
  }
  std::vector<char> taken(city.roads.size(), 0);
  for (int r : CityGeometry::PickSpread(mids, config.pickupSpots, random, taken)) {
    const CityRoad& road = city.roads[static_cast<std::size_t>(r)];
    const float t = 0.5f + random.Range(-0.2f, 0.2f);
    city.pickupSpots.push_back(road.start + (road.end - road.start) * t);
  }
}

void AddShopWindows(const CityConfig& config, CityLayout& city, CityRandom& random) {
  struct Facade {
    glm::vec3 centre, normal;
    float length;
    int building;
  };
  std::vector<Facade> facades;
  const float reach = config.buildingSetback + 0.5f;
  for (std::size_t i = 0; i < city.buildings.size(); ++i) {
    const CityBuilding& b = city.buildings[i];
    if (b.isWorkshop || b.block < 0) continue;
    const CityBlock& block = city.blocks[static_cast<std::size_t>(b.block)];
    if (block.kind != CityBlockKind::Buildings) continue;
    const CityRect& f = b.footprint;
    const glm::vec2 c = f.Centre();
    // Only walls that look onto a street across the sidewalk.
    if (f.min.y - block.inner.min.y <= reach) facades.push_back({{c.x, 0, f.min.y}, {0, 0, -1}, f.Size().x, static_cast<int>(i)});
    else if (block.inner.max.y - f.max.y <= reach) facades.push_back({{c.x, 0, f.max.y}, {0, 0, 1}, f.Size().x, static_cast<int>(i)});
    else if (f.min.x - block.inner.min.x <= reach) facades.push_back({{f.min.x, 0, c.y}, {-1, 0, 0}, f.Size().y, static_cast<int>(i)});
    else if (block.inner.max.x - f.max.x <= reach) facades.push_back({{f.max.x, 0, c.y}, {1, 0, 0}, f.Size().y, static_cast<int>(i)});
  }
  std::vector<glm::vec2> points;
  std::vector<char> taken;
  for (const Facade& f : facades) {
    points.emplace_back(f.centre.x, f.centre.z);
    taken.push_back(f.length < 8.0f ? 1 : 0);
  }
  for (int k : CityGeometry::PickSpread(points, config.shopWindows, random, taken)) {
    const Facade& f = facades[static_cast<std::size_t>(k)];
    const CityBuilding& b = city.buildings[static_cast<std::size_t>(f.building)];
    CityShopWindow w;
    w.width = std::min(8.0f, f.length - 3.0f);
    w.height = 2.6f;
    w.normal = f.normal;
    w.centre = f.centre + f.normal * 0.05f + glm::vec3(0.0f, b.baseHeight + 0.4f + w.height * 0.5f, 0.0f);
    w.building = f.building;
    city.shopWindows.push_back(w);
  }
}

}  // namespace

void CityPlaces::Build(const CityConfig& config, CityLayout& city, CityRandom& random) {
  AddWaypointLines(config, city, random);
  AddSpawnPoints(config, city, random);
  AddPickupSpots(config, city, random);
  AddShopWindows(config, city, random);
}
