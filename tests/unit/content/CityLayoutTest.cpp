// The generated city as data: what the game needs of it, that it is laid out soundly, that the same seed
// always gives the same city, and that a bad city file still gives one.

#include <gtest/gtest.h>

#include <cmath>

#include "CityNavFixture.h"
#include "city/CityGenerator.h"
#include "city/CityGeometry.h"
#include "city/CityStreets.h"

namespace {

// Gives the smaller angle between two headings, from 0 to 180 degrees, whatever turns the yaws
// carry. Yaws of 359 and 1 differ by 358, which is over 180, so the result is 2; 725 and 5 differ
// by 720, which fmod brings to 0.
float AngleBetweenYaws(float a, float b) {
  float d = std::fmod(std::abs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}

// Collects roads and crossings as rectangles on the ground plane, where a rectangle's y is the
// world's z. A crossing is a square round its centre: centre (10, 20) with size 12 spans (4, 14)
// to (16, 26). Roads and crossings may overlap in the list, which is harmless to callers that only
// ask whether a point or footprint touches one.
std::vector<CityRect> PavedRects(const CityLayout& city) {
  std::vector<CityRect> rects;
  for (const CityRoad& road : city.roads) rects.push_back(CityStreets::RoadRect(road));
  for (const CityIntersection& x : city.intersections) {
    rects.push_back({{x.centre.x - x.size / 2, x.centre.z - x.size / 2}, {x.centre.x + x.size / 2, x.centre.z + x.size / 2}});
  }
  return rects;
}

TEST(CityLayout, HoldsEverythingTheGameNeeds) {
  const CityLayout& city = CityNavFixture::City();
  const glm::vec2 size = city.drivableBounds.Size();
  EXPECT_NEAR(size.x, 800.0f, 40.0f);
  EXPECT_NEAR(size.y, 800.0f, 40.0f);
  // One row per kind of place, with the least number the test accepts. The rows are checked with
  // EXPECT, so one shortage does not hide the next, and the name tells which row failed.
  struct Count {
    const char* what;
    std::size_t have, atLeast;
  };
  const Count counts[] = {
      {"waypoint lines", city.waypointLines.size(), 12},   {"traffic spawn points", city.trafficSpawnPoints.size(), 40},
      {"player spawn points", city.playerSpawnPoints.size(), 4}, {"police spawn points", city.policeSpawnPoints.size(), 10},
      {"pickup spots", city.pickupSpots.size(), 12},       {"workshops", city.workshops.size(), 3},
      {"shop windows", city.shopWindows.size(), 3},        {"buildings", city.buildings.size(), 200},
      {"parks and plazas", static_cast<std::size_t>(std::count_if(city.blocks.begin(), city.blocks.end(), [](const CityBlock& b) {
         return b.kind == CityBlockKind::Park || b.kind == CityBlockKind::Plaza;
       })), 3},
      {"street lamps", static_cast<std::size_t>(std::count_if(city.props.begin(), city.props.end(), [](const CityProp& p) {
         return p.kind == CityPropKind::StreetLamp;
       })), 100},
  };
  for (const Count& c : counts) EXPECT_GE(c.have, c.atLeast) << c.what;
  // Two cars pass each other: a lane is at least 4 m wide.
  EXPECT_GE(city.roadWidth / 2.0f, 4.0f);
  EXPECT_GT(city.drivableSurface.TriangleCount(), 0u);
  EXPECT_GT(city.groundSurface.TriangleCount(), city.drivableSurface.TriangleCount());
}

// Joins the three kinds of spawn point into one list, so the spacing check at the end also
// compares a police point with a traffic or player point, not just points of one kind.
TEST(CityLayout, EverySpawnPointStandsOnALaneFacingAlongIt) {
  const CityLayout& city = CityNavFixture::City();
  std::vector<const CitySpawnPoint*> all;
  for (const auto* list : {&city.trafficSpawnPoints, &city.playerSpawnPoints, &city.policeSpawnPoints}) {
    for (const CitySpawnPoint& s : *list) all.push_back(&s);
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    const CitySpawnPoint& s = *all[i];
    // Must stop the test here: a negative lane cast to size_t would become a huge index into the
    // lanes.
    ASSERT_GE(s.lane, 0);
    const CityLane& lane = city.lanes[static_cast<std::size_t>(s.lane)];
    const CityRect road = CityStreets::RoadRect(city.roads[static_cast<std::size_t>(lane.road)]);
    EXPECT_TRUE(road.Contains({s.position.x, s.position.z})) << "spawn point " << i << " is off its road";
    // On the lane's centre line, heading in its driving direction.
    const glm::vec3 along = s.position - lane.start;
    // Takes away the part of the offset that runs along the lane, which leaves the distance
    // sideways. With a lane along +z and an offset of (0.3, 0, 10), the dot product is 10 and 0.3
    // m remains. This needs Direction() to have length one, and a difference in height counts as
    // being off the line too.
    const float off = glm::length(along - lane.Direction() * glm::dot(along, lane.Direction()));
    EXPECT_LT(off, 0.01f) << "spawn point " << i;
    EXPECT_LT(AngleBetweenYaws(s.yawDegrees, lane.YawDegrees()), 0.01f) << "spawn point " << i;
    // Far enough from every other that two cars placed at once do not touch.
    for (std::size_t k = i + 1; k < all.size(); ++k) {
      EXPECT_GT(glm::distance(s.position, all[k]->position), 8.0f) << "spawn points " << i << " and " << k;
    }
  }
}

// Finds each spawn point's nearest waypoint by brute force, then checks two headings against the
// spawn yaw: towards that waypoint, and from it to the next one. A waypoint behind the car would
// differ by about 180 degrees, and one on a neighbouring line could lead the car off its lane.
TEST(CityLayout, ANewTrafficCarsNearestWaypointIsJustAheadOnItsOwnLine) {
  const CityLayout& city = CityNavFixture::City();
  // Enough points for the traffic cap of 25: each is used once until the population is full.
  EXPECT_GE(city.trafficSpawnPoints.size(), 25u);
  for (std::size_t i = 0; i < city.trafficSpawnPoints.size(); ++i) {
    const CitySpawnPoint& s = city.trafficSpawnPoints[i];
    // The nearest waypoint of all lines, the first on a tie, as a traffic driver takes it.
    const CityWaypointLine* nearestLine = nullptr;
    std::size_t nearest = 0;
    float best = 1e30f;
    for (const CityWaypointLine& line : city.waypointLines) {
      for (std::size_t k = 0; k < line.points.size(); ++k) {
        const float d = glm::distance(line.points[k], s.position);
        // The strict comparison keeps the earlier waypoint on a tie, so the order of the lines and
        // of their points decides.
        if (d < best) {
          best = d;
          nearestLine = &line;
          nearest = k;
        }
      }
    }
    ASSERT_NE(nearestLine, nullptr);
    const glm::vec3 w = nearestLine->points[nearest];
    // A line is a closed loop: after its last point comes its first.
    const glm::vec3 next = nearestLine->points[(nearest + 1) % nearestLine->points.size()];
    const float heading = CityGeometry::YawOf(w - s.position);
    EXPECT_LT(AngleBetweenYaws(heading, s.yawDegrees), 1.0f) << "spawn point " << i << ": its first waypoint is not ahead";
    EXPECT_LT(AngleBetweenYaws(CityGeometry::YawOf(next - w), s.yawDegrees), 1.0f)
        << "spawn point " << i << ": its line leads another way";
    // Not on a crossing.
    for (const CityIntersection& x : city.intersections) {
      // A point is on the crossing only when it is inside on both axes; being level with it along
      // one axis is normal for a road that leads to it.
      EXPECT_FALSE(std::abs(s.position.x - x.centre.x) < x.size / 2 && std::abs(s.position.z - x.centre.z) < x.size / 2)
          << "spawn point " << i;
    }
  }
}

TEST(CityLayout, ABenchmarkCityOffersAHundredTrafficSpawnPoints) {
  // The minimum is held by CityGenerator itself and not by a config, so it stays in force for
  // later generations in this process until it is set again.
  CityGenerator::SetMinimumTrafficSpawnPoints(100);
  std::vector<std::string> problems;
  const CityLayout city = CityGenerator::GenerateFromAssets(problems);
  // Back to zero before the first check, so that no failure below can leave the raised minimum
  // behind for other tests. The last check generates once more to show that the reset took effect.
  CityGenerator::SetMinimumTrafficSpawnPoints(0);
  EXPECT_GE(city.trafficSpawnPoints.size(), 100u);
  for (std::size_t i = 0; i < city.trafficSpawnPoints.size(); ++i)
    for (std::size_t k = i + 1; k < city.trafficSpawnPoints.size(); ++k)
      EXPECT_GT(glm::distance(city.trafficSpawnPoints[i].position, city.trafficSpawnPoints[k].position), 8.0f);
  EXPECT_LT(CityGenerator::GenerateFromAssets(problems).trafficSpawnPoints.size(), 100u) << "the game's city is as its file says";
}

// Walks each line as a closed loop and checks the stretch from every waypoint to the next. A
// stretch that starts at a left turn is judged by how far its waypoint overshoots the crossing;
// the others must lie along some lane, with more tolerance next to a corner.
TEST(CityLayout, WaypointLinesFollowLanesInTheirDrivingDirection) {
  const CityLayout& city = CityNavFixture::City();
  for (const CityWaypointLine& line : city.waypointLines) {
    SCOPED_TRACE(line.name);
    const std::size_t n = line.points.size();
    // Where the line turns right, its waypoint sits a little outside the crossing of the two lanes; where
    // it turns left, straight on beyond the crossing (a car turns 10 m before its waypoint).
    auto corner = [&](std::size_t i) {
      // Adding n before subtracting one keeps the unsigned index from wrapping below zero at the
      // first waypoint.
      const glm::vec3 in = glm::normalize(line.points[i % n] - line.points[(i + n - 1) % n]);
      const glm::vec3 out = glm::normalize(line.points[(i + 1) % n] - line.points[i % n]);
      // Both directions have length one, so the dot product is the cosine of the turn: below 0.9
      // means a bend of more than about 26 degrees. A right-angled turn gives 0, straight on gives
      // 1.
      return glm::dot(in, out) < 0.9f;
    };
    auto leftTurn = [&](std::size_t i) {
      const glm::vec3 in = line.points[i % n] - line.points[(i + n - 1) % n];
      const glm::vec3 out = line.points[(i + 1) % n] - line.points[i % n];
      // The sign of the cross product's y tells the side. Coming along +z and leaving along -x
      // gives -1, a left turn; leaving along +x gives +1, a right turn.
      return corner(i) && glm::cross(in, out).y < 0.0f;
    };
    for (std::size_t i = 0; i < n; ++i) {
      const glm::vec3 a = line.points[i];
      const glm::vec3 b = line.points[(i + 1) % n];
      const glm::vec3 d = glm::normalize(b - a);
      if (leftTurn(i)) {
        // Straight on from the lane it comes along, beyond the crossing with the lane the next waypoint is on.
        const glm::vec3 before = line.points[(i + n - 1) % n];
        const glm::vec3 in = glm::normalize(a - before);
        // Projects the next waypoint onto the incoming line to find where the two lanes cross.
        // With before at (0, 0, 0), a at (0, 0, 105) and b at (-50, 0, 100), the crossing is (0,
        // 0, 100) and the waypoint lies 5 m beyond it.
        const glm::vec3 crossing = before + in * glm::dot(b - before, in);
        const float beyond = glm::dot(a - crossing, in);
        EXPECT_GT(beyond, 0.5f) << "waypoint " << i << " is not beyond its left turn's crossing";
        EXPECT_LE(beyond, CityConfig{}.waypointLeftTurnLead + 0.01f) << "waypoint " << i;
        EXPECT_TRUE(city.drivableBounds.Contains({a.x, a.z})) << "waypoint " << i << " is off the streets";
        // From a waypoint beyond the crossing, the way to the next one runs at a slant to the
        // lanes, so the lane check below does not apply to it.
        continue;
      }
      const bool rounding = corner(i) || corner(i + 1);
      // As angles, 0.9999 allows under 1 degree off the lane's direction and 0.99 about 8. The
      // reach is the sideways distance allowed at each end, in metres.
      const float alignment = rounding ? 0.99f : 0.9999f, reach = rounding ? 1.5f : 0.01f;
      // Some lane runs this way on the line through both waypoints (near it, next to a corner).
      bool found = false;
      for (const CityLane& lane : city.lanes) {
        // Also rules out the opposite lane of the same road, whose dot product is near -1.
        if (glm::dot(lane.Direction(), d) < alignment) continue;
        const glm::vec3 toA = a - lane.start, toB = b - lane.start;
        // Measures to the endless line through the lane, not to the lane's own length, so a
        // stretch that spans several blocks still matches one lane on that line.
        const float offA = glm::length(toA - lane.Direction() * glm::dot(toA, lane.Direction()));
        const float offB = glm::length(toB - lane.Direction() * glm::dot(toB, lane.Direction()));
        if (offA < reach && offB < reach) {
          found = true;
          break;
        }
      }
      EXPECT_TRUE(found) << "waypoints " << i << " to " << i + 1 << " follow no lane";
    }
  }
}

// Works on footprints seen from above, so heights play no part in the overlap checks. Each pair of
// buildings is compared once, since the inner loop starts after the current one.
TEST(CityLayout, BuildingsStandClearOfRoadsAndEachOther) {
  const CityLayout& city = CityNavFixture::City();
  const std::vector<CityRect> paved = PavedRects(city);
  for (std::size_t i = 0; i < city.buildings.size(); ++i) {
    const CityBuilding& b = city.buildings[i];
    EXPECT_GT(b.height, 3.0f);
    for (const CityRect& r : paved) EXPECT_FALSE(CityGeometry::Overlaps(b.footprint, r)) << "building " << i;
    for (const CityWorkshop& w : city.workshops) {
      const CityRect zone{{w.zoneCentre.x - w.zoneSize.x / 2, w.zoneCentre.z - w.zoneSize.z / 2},
                          {w.zoneCentre.x + w.zoneSize.x / 2, w.zoneCentre.z + w.zoneSize.z / 2}};
      EXPECT_FALSE(CityGeometry::Overlaps(b.footprint, zone)) << "building " << i << " stands in a workshop";
    }
    for (std::size_t k = i + 1; k < city.buildings.size(); ++k) {
      EXPECT_FALSE(CityGeometry::Overlaps(b.footprint, city.buildings[k].footprint)) << "buildings " << i << ", " << k;
    }
  }
  for (const CityWorkshop& w : city.workshops) {
    EXPECT_GT(w.signPosition.y, w.zoneCentre.y + w.zoneSize.y / 2) << "the wrench sign hangs above the zone";
    EXPECT_GE(std::min(w.zoneSize.x, w.zoneSize.z), 8.0f) << "a car fits inside at any heading";
  }
  // The probe point goes 3 m past the sidewalk's width along the window's normal. With lanes of at
  // least 4 m that is meant to land on the nearer lane, so a normal that points into the building
  // or along the block shows up as a miss.
  for (const CityShopWindow& w : city.shopWindows) {
    // Looking out of a shop window, the street is across the sidewalk.
    const glm::vec3 outside = w.centre + w.normal * (city.sidewalkWidth + 3.0f);
    bool onRoad = false;
    for (const CityRect& r : paved) onRoad = onRoad || r.Contains({outside.x, outside.z});
    EXPECT_TRUE(onRoad) << "shop window of building " << w.building << " faces no street";
  }
}

TEST(CityLayout, SameSeedSameCityOtherSeedOtherCity) {
  std::vector<std::string> problems;
  CityConfig config = CityConfig::FromFile(CityGenerator::AssetsConfigPath(), problems);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  const CityLayout a = CityGenerator::Generate(config);
  const CityLayout b = CityGenerator::Generate(config);
  // Flattens the parts that the seed should decide into one list of numbers. They are compared
  // exactly and in order, so the same buildings in another order would count as another city.
  auto signature = [](const CityLayout& c) {
    std::vector<float> s;
    for (const CityBuilding& x : c.buildings) s.insert(s.end(), {x.footprint.min.x, x.footprint.max.y, x.height, x.colour.r});
    for (const CitySpawnPoint& x : c.trafficSpawnPoints) s.insert(s.end(), {x.position.x, x.position.z, x.yawDegrees});
    for (const CityWaypointLine& l : c.waypointLines) for (glm::vec3 p : l.points) s.insert(s.end(), {p.x, p.z});
    for (glm::vec3 p : c.pickupSpots) s.insert(s.end(), {p.x, p.z});
    return s;
  };
  EXPECT_EQ(signature(a), signature(b));
  config.seed += 1;
  EXPECT_NE(signature(CityGenerator::Generate(config)), signature(a));
}

// Feeds one faulty text per case and expects exactly one problem, which names both the source and
// the field. The city is then generated from the resulting config, to show that a rejected value
// leaves usable settings behind.
TEST(CityConfig, BadValuesKeepTheirDefaultsAndNameTheField) {
  struct Case {
    const char* what;
    const char* text;
    const char* problemFragment;  // empty: no problem expected
  };
  const Case cases[] = {
      {"a valid override", R"({"blocksX": 6})", ""},
      {"not JSON", "{ blocksX: ", "not a JSON object"},
      {"a list instead of an object", "[1, 2]", "not a JSON object"},
      {"a word for a number", R"({"blocksX": "eight"})", "'blocksX'"},
      {"a fraction for a whole number", R"({"pickupSpots": 12.5})", "'pickupSpots'"},
      {"out of range", R"({"maxBuildingHeight": 1e9})", "'maxBuildingHeight'"},
      {"a negative seed", R"({"seed": -4})", "'seed'"},
      {"a colour with two parts", R"({"wallColours": [[0.5, 0.5], [0.2, 0.3, 0.4]]})", "'wallColours[0]'"},
      {"heights the wrong way round", R"({"minBuildingHeight": 40, "maxBuildingHeight": 20})", "'maxBuildingHeight'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> problems;
    const CityConfig config = CityConfig::FromJson(c.text, "city.json", problems);
    // An empty fragment marks the valid case. The check for 6 belongs to that row's blocksX, so
    // another valid row would need its own expected value.
    if (c.problemFragment[0] == '\0') {
      EXPECT_TRUE(problems.empty());
      EXPECT_EQ(config.blocksX, 6);
      continue;
    }
    // Stops the case unless there is exactly one problem, as the lines below read problems[0].
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("city.json"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.problemFragment), std::string::npos) << problems[0];
    // Whatever was wrong, the city still comes out with what the game needs.
    const CityLayout city = CityGenerator::Generate(config);
    EXPECT_GE(city.waypointLines.size(), 12u);
    EXPECT_GE(city.trafficSpawnPoints.size(), 40u);
    EXPECT_FALSE(config.wallColours.empty());
  }
  std::vector<std::string> problems;
  CityConfig::FromFile("no/such/city.json", problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("cannot be read"), std::string::npos);
}

}  // namespace
