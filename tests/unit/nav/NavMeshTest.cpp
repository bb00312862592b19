// Path queries on small hand-made surfaces: a ring road round a building, and a separate island.

#include <gtest/gtest.h>

#include <algorithm>

#include "city/CityGeometry.h"
#include "platform/nav/NavMesh.h"

namespace {

// A 60 x 60 m square of road with a 30 x 30 m building in the middle, and a 20 x 20 m island 70 m east.
const CityRect kBuilding{{-15.0f, -15.0f}, {15.0f, 15.0f}};

// The caller owns the result. A failed build is recorded with EXPECT, since ASSERT cannot be used
// in a function that returns a value, and null is returned.
std::unique_ptr<NavMesh> RingAndIsland(const NavMeshBuildSettings& settings = {}) {
  CityMesh m;
  for (const CityRect& r : CityGeometry::Subtract({{-30.0f, -30.0f}, {30.0f, 30.0f}}, kBuilding)) {
    CityGeometry::AddFlatRect(m, r, 0.0f, 10.0f);
  }
  CityGeometry::AddFlatRect(m, {{100.0f, -10.0f}, {120.0f, 10.0f}}, 0.0f, 10.0f);
  std::string error;
  auto mesh = NavMesh::Build(m.vertices, m.indices, settings, &error);
  EXPECT_TRUE(mesh) << error;
  return mesh;
}

// Whether the segment a-b passes through the inside of r (ground plane), by clipping it against r.
bool SegmentEntersRect(glm::vec3 a, glm::vec3 b, const CityRect& r) {
  // The part of the segment from t0 to t1 is what still lies inside the rectangle; each of the
  // four sides can only shorten it. From (0, -22) to (0, 22) against the building it shrinks to
  // 7/44 to 37/44, so the segment enters.
  float t0 = 0.0f, t1 = 1.0f;
  // One entry per side, in the order min x, max x, min z, max z: p is the movement toward the
  // outside of that side, q the distance of a from it, negative when a is outside. The rectangle's
  // y holds the world's z.
  const float p[4] = {-(b.x - a.x), b.x - a.x, -(b.z - a.z), b.z - a.z};
  const float q[4] = {a.x - r.min.x, r.max.x - a.x, a.z - r.min.y, r.max.y - a.z};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side, so it can't cross it: either it is outside all
    // along, or this side doesn't limit it. This also avoids a division by zero.
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) return false;
      continue;
    }
    const float t = q[i] / p[i];
    // A negative p means the segment is coming in over this side, which raises the start; a
    // positive one means it is going out, which lowers the end.
    if (p[i] < 0.0f) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Merely touching a corner leaves t0 and t1 equal and does not count, as a path round the
  // building may bend right at its corner.
  return t1 - t0 > 1e-4f;
}

class NavMeshTest : public testing::Test {
 protected:
  // One mesh serves the whole suite, since the tests only query it. release() hands the ownership
  // to the static pointer, and TearDownTestSuite deletes it.
  static void SetUpTestSuite() { mesh = RingAndIsland().release(); }
  static void TearDownTestSuite() {
    delete mesh;
    mesh = nullptr;
  }
  static NavMesh* mesh;
};
NavMesh* NavMeshTest::mesh = nullptr;

TEST_F(NavMeshTest, PathAroundABuildingAvoidsIt) {
  NavMeshPath path;
  const glm::vec3 from{0.0f, 0.0f, -22.0f}, to{0.0f, 0.0f, 22.0f};
  ASSERT_TRUE(mesh->CalculatePath(from, to, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  // Two corners would be a straight line from start to goal, so at least one bend is needed.
  ASSERT_GE(path.corners.size(), 3u) << "the straight line runs through the building";
  EXPECT_NEAR(glm::distance(path.corners.front(), from), 0.0f, 0.05f);
  EXPECT_NEAR(glm::distance(path.corners.back(), to), 0.0f, 0.05f);
  for (std::size_t i = 0; i + 1 < path.corners.size(); ++i) {
    EXPECT_FALSE(SegmentEntersRect(path.corners[i], path.corners[i + 1], kBuilding))
        << "segment " << i << " cuts through the building";
  }
}

TEST_F(NavMeshTest, StartAndEndSnapWithinAFewMetresOnly) {
  struct Case {
    const char* what;
    glm::vec3 from, to;
    bool hasPath;
  };
  // Snapping works to the side and in height, for the start as for the end. The road's outer edge
  // is at 30, so z = -40 is 10 m away and must find nothing.
  const Case cases[] = {
      {"both on the mesh", {-22, 0, -22}, {22, 0, 22}, true},
      {"start 3 m beyond the outer kerb", {0, 0, -32}, {22, 0, 22}, true},
      {"start 1.5 m above the road", {-22, 1.5f, -22}, {22, 0, 22}, true},
      {"start 10 m beyond the kerb", {0, 0, -40}, {22, 0, 22}, false},
      {"end 10 m beyond the kerb", {-22, 0, -22}, {0, 0, 40}, false},
      {"start inside the building, 15 m from any road", {0, 0, 0}, {22, 0, 22}, false},
      {"start 12 m up in the air", {-22, 12, -22}, {22, 0, 22}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshPath path;
    EXPECT_EQ(mesh->CalculatePath(c.from, c.to, path), c.hasPath);
    // A failed query must also leave the path without corners, so that nobody follows a leftover.
    EXPECT_EQ(path.corners.empty(), !c.hasPath);
    if (!c.hasPath) continue;
    // The first corner is the start, snapped onto the mesh: never farther off than the snap distance.
    const glm::vec3 first = path.corners.front();
    EXPECT_LE(glm::distance(first, c.from), mesh->snapDistance());
    NavPoint onMesh;
    ASSERT_TRUE(mesh->SamplePosition(first, 0.05f, onMesh));
  }
}

TEST_F(NavMeshTest, UnreachableGoalGivesAPartialPathThatCounts) {
  NavMeshPath path;
  // The query succeeds although the goal can't be reached; only the status tells the caller that
  // the path stops short.
  ASSERT_TRUE(mesh->CalculatePath({-22, 0, -22}, {110, 0, 0}, path));
  EXPECT_EQ(path.status, NavPathStatus::Partial);
  ASSERT_GE(path.corners.size(), 2u);
  // The ring ends at x = 30 and the island begins at x = 100, so a last corner below 31 can't be
  // on the island.
  EXPECT_LT(path.corners.back().x, 31.0f) << "a partial path ends on the start's island";
}

// Each way of splitting the surface, with long unsplit edges, still routes round the building.
TEST(NavMeshBuild, EveryPartitionRoutesRoundTheBuilding) {
  const NavMeshPartition partitions[] = {NavMeshPartition::Watershed, NavMeshPartition::Monotone, NavMeshPartition::Layers};
  for (NavMeshPartition partition : partitions) {
    SCOPED_TRACE(static_cast<int>(partition));
    NavMeshBuildSettings settings;
    settings.partition = partition;
    settings.maxEdgeLength = 0.0f;
    settings.maxSimplificationError = 1.0f;
    const auto mesh = RingAndIsland(settings);
    ASSERT_TRUE(mesh);
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({0.0f, 0.0f, -22.0f}, {0.0f, 0.0f, 22.0f}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    for (std::size_t i = 0; i + 1 < path.corners.size(); ++i) {
      EXPECT_FALSE(SegmentEntersRect(path.corners[i], path.corners[i + 1], kBuilding)) << "segment " << i;
    }
    EXPECT_NEAR(glm::distance(path.corners.back(), glm::vec3(0.0f, 0.0f, 22.0f)), 0.0f, 0.05f);
    // The same path object is used again, so this query must replace the earlier status and
    // corners.
    EXPECT_TRUE(mesh->CalculatePath({-22, 0, -22}, {110, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial) << "the island stays apart";
  }
}

TEST(NavMeshBuild, RejectsInputWithNothingToBuild) {
  struct Case {
    const char* what;
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each case has a single fault. Index 7 points past three vertices, and the last strip is well
  // formed but only 1.5 m wide, so cutting back the edges leaves nothing.
  const Case cases[] = {
      {"no triangles", {}, {}},
      {"index out of range", {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}}, {0, 1, 7}},
      {"a vertex that is not a number", {{0, 0, 0}, {0, nan, 10}, {10, 0, 0}}, {0, 1, 2}},
      {"a strip too narrow for the erosion", {{0, 0, 0}, {0, 0, 100}, {1.5f, 0, 100}, {1.5f, 0, 0}}, {0, 1, 2, 0, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // Bad input must be reported by a null result together with a message, not by an empty mesh.
    EXPECT_EQ(NavMesh::Build(c.vertices, c.indices, {}, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
