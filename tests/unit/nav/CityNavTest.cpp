// The game's city on its navigation mesh: every place the AI and the spawners use must be drivable, and
// every waypoint line must be a loop that can be driven.

#include <gtest/gtest.h>

#include "CityNavFixture.h"
#include "city/CityGenerator.h"
#include "city/CityNavSettings.h"
#include "platform/nav/NavMesh.h"

namespace {

// On the mesh means: a mesh point right under it (the ground, not a snap from metres away).
::testing::AssertionResult OnMesh(const NavMesh& mesh, glm::vec3 p) {
  NavPoint hit;
  if (!mesh.SamplePosition(p, 0.5f, hit)) {
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ", " << p.z << ") is off the mesh";
  }
  const glm::vec2 d{hit.position.x - p.x, hit.position.z - p.z};
  if (glm::length(d) > 0.01f) {
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ", " << p.z << ") lies " << glm::length(d)
                                         << " m beside the mesh";
  }
  return ::testing::AssertionSuccess();
}

void ExpectPlacesOnMesh(const CityLayout& city, const NavMesh& mesh) {
  for (std::size_t i = 0; i < city.lanes.size(); ++i) {
    const CityLane& lane = city.lanes[i];
    const float length = glm::distance(lane.start, lane.end);
    for (float s = 0.0f; s <= length; s += 2.0f) {
      EXPECT_TRUE(OnMesh(mesh, lane.start + lane.Direction() * s)) << "lane " << i;
    }
    EXPECT_TRUE(OnMesh(mesh, lane.end)) << "lane " << i;
  }
  for (const CityWaypointLine& line : city.waypointLines) {
    for (glm::vec3 p : line.points) EXPECT_TRUE(OnMesh(mesh, p)) << line.name;
  }
  const std::pair<const char*, const std::vector<CitySpawnPoint>*> spawns[] = {
      {"traffic", &city.trafficSpawnPoints}, {"player", &city.playerSpawnPoints}, {"police", &city.policeSpawnPoints}};
  for (const auto& [kind, points] : spawns) {
    for (const CitySpawnPoint& s : *points) EXPECT_TRUE(OnMesh(mesh, s.position)) << kind << " spawn point";
  }
  for (glm::vec3 p : city.pickupSpots) EXPECT_TRUE(OnMesh(mesh, p)) << "pickup spot";
  for (const CityWorkshop& w : city.workshops) {
    // A car must be able to drive right into the zone: all of its floor is drivable.
    for (glm::vec2 corner : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f), glm::vec2(0.5f, -0.5f)}) {
      const glm::vec3 p = w.markCentre + glm::vec3(corner.x * w.zoneSize.x, 0.0f, corner.y * w.zoneSize.z) * 0.9f;
      EXPECT_TRUE(OnMesh(mesh, {p.x, 0.0f, p.z})) << "workshop zone";
    }
  }
}

TEST(CityNav, EveryLaneCentreAndPlaceStandsOnTheMesh) {
  ExpectPlacesOnMesh(CityNavFixture::City(), CityNavFixture::Mesh());
}

TEST(CityNav, PlacesStayOnTheMeshForOtherCityShapes) {
  struct Case {
    const char* what;
    int blocks;
    float blockSize, roadWidth;
    std::uint64_t seed;
  };
  const Case cases[] = {
      {"narrowest roads", 4, 90.0f, 8.0f, 7},
      {"small blocks, wide roads", 5, 60.0f, 14.0f, 11},
      {"big blocks", 3, 160.0f, 10.0f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> problems;
    CityConfig config = CityConfig::FromJson("{}", "test", problems);
    config.blocksX = config.blocksZ = c.blocks;
    config.blockSize = c.blockSize;
    config.roadWidth = c.roadWidth;
    config.seed = c.seed;
    config.waypointLines = 6;
    config.trafficSpawnPoints = 20;
    const CityLayout city = CityGenerator::Generate(config);
    std::string error;
    const auto mesh = NavMesh::Build(city.drivableSurface.vertices, city.drivableSurface.indices, CityNavSettings(), &error);
    ASSERT_TRUE(mesh) << error;
    ExpectPlacesOnMesh(city, *mesh);
  }
}

TEST(CityNav, EveryWaypointLineIsADrivableClosedLoop) {
  const CityLayout& city = CityNavFixture::City();
  const NavMesh& mesh = CityNavFixture::Mesh();
  ASSERT_GE(city.waypointLines.size(), 12u);
  for (const CityWaypointLine& line : city.waypointLines) {
    SCOPED_TRACE(line.name);
    ASSERT_GE(line.points.size(), 4u);
    for (std::size_t i = 0; i < line.points.size(); ++i) {
      // The last waypoint leads back to the first.
      const glm::vec3 a = line.points[i];
      const glm::vec3 b = line.points[(i + 1) % line.points.size()];
      NavMeshPath path;
      ASSERT_TRUE(mesh.CalculatePath(a, b, path)) << "no path from waypoint " << i;
      EXPECT_EQ(path.status, NavPathStatus::Complete) << "waypoint " << i;
      EXPECT_LT(glm::distance(path.corners.back(), b), 0.05f);
      float length = 0.0f;
      for (std::size_t k = 0; k + 1 < path.corners.size(); ++k) length += glm::distance(path.corners[k], path.corners[k + 1]);
      // Consecutive waypoints sit on one lane line: the path between them runs straight.
      EXPECT_LT(length, glm::distance(a, b) * 1.05f + 0.5f) << "waypoint " << i;
    }
  }
}

TEST(CityNav, FarCornersOfTheCityAreConnected) {
  const CityLayout& city = CityNavFixture::City();
  const NavMesh& mesh = CityNavFixture::Mesh();
  const CityRect& d = city.drivableBounds;
  const glm::vec3 from{d.min.x + 2.5f, 0.0f, d.min.y + 2.5f}, to{d.max.x - 2.5f, 0.0f, d.max.y - 2.5f};
  NavMeshPath path;
  ASSERT_TRUE(mesh.CalculatePath(from, to, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  // Along the streets: every stretch between corners stays on the mesh, and the whole is no longer than
  // the way round the blocks (the large street polygons must not send the search on a detour).
  float length = 0.0f;
  for (std::size_t k = 0; k + 1 < path.corners.size(); ++k) {
    const glm::vec3 a = path.corners[k], b = path.corners[k + 1];
    length += glm::distance(a, b);
    const int steps = static_cast<int>(glm::distance(a, b) / 2.0f) + 1;
    for (int i = 0; i <= steps; ++i) {
      NavPoint hit;
      EXPECT_TRUE(mesh.SamplePosition(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)), 0.3f, hit))
          << "stretch " << k << " leaves the streets";
    }
  }
  EXPECT_LE(length, std::abs(to.x - from.x) + std::abs(to.z - from.z) + 1.0f);
  std::cout << "city mesh: " << mesh.polyCount() << " polygons in " << mesh.tileCount() << " tiles, built in "
            << mesh.buildMilliseconds() << " ms\n";
}

}  // namespace
