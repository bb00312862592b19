// Cutting long edges: the city's big flat pieces are cut small for the fog worked out at their corners.
// The cut must keep the surface, its winding and its attributes, and never open a crack between pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "platform/graphics/MeshTools.h"

namespace {

// A strip 100 x 4 on the ground as two flat-shaded triangles with their own corners (as the city's
// meshes are built), red at x 0 and blue at x 100, the uv running along it.
Mesh Strip() {
  Mesh m;
  const glm::vec3 a{0, 0, 0}, b{0, 0, 4}, c{100, 0, 4}, d{100, 0, 0};
  m.vertices = {a, b, c, a, c, d};
  m.normals.assign(6, glm::vec3(0, 1, 0));
  m.uv = {{0, 0}, {0, 1}, {10, 1}, {0, 0}, {10, 1}, {10, 0}};
  const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
  m.colors = {red, red, blue, red, blue, blue};
  m.indices = {0, 1, 2, 3, 4, 5};
  return m;
}

double Area(const Mesh& m) {
  double area = 0.0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
    area += 0.5 * glm::length(glm::cross(b - a, c - a));
  }
  return area;
}

}  // namespace

TEST(MeshToolsTest, LongEdgesAreCutUntilNoneIsLeftAndTheSurfaceStaysWhole) {
  Mesh m = Strip();
  MeshTools::SplitLongEdges(m, [](const glm::vec3&) { return 15.0f; });
  ASSERT_GT(m.indices.size(), 6u);
  EXPECT_NEAR(Area(m), 400.0, 1e-3);
  // Every corner a vertex holds interpolates the strip's colour and uv along x.
  for (size_t v = 0; v < m.vertices.size(); ++v) {
    const float t = m.vertices[v].x / 100.0f;
    EXPECT_NEAR(m.colors[v].r, 1.0f - t, 1e-4f);
    EXPECT_NEAR(m.colors[v].b, t, 1e-4f);
    EXPECT_NEAR(m.uv[v].x, 10.0f * t, 1e-4f);
    EXPECT_NEAR(m.normals[v].y, 1.0f, 1e-6f);
  }
  // Every edge is short enough, and every face still winds clockwise seen from above.
  std::set<std::pair<float, float>> cutsOnDiagonal[2];
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    glm::vec3 p[3];
    for (int k = 0; k < 3; ++k) p[k] = m.vertices[m.indices[i + k]];
    for (int k = 0; k < 3; ++k) EXPECT_LE(glm::length(p[(k + 1) % 3] - p[k]), 15.0f);
    EXPECT_GT(glm::cross(p[1] - p[0], p[2] - p[0]).y, 0.0f);
    // The points each half of the strip puts on the diagonal they share (z = 0.04 x): the first
    // triangle lies above it (larger z), the second below.
    const bool upper = (p[0].z + p[1].z + p[2].z) / 3.0f > 0.04f * (p[0].x + p[1].x + p[2].x) / 3.0f;
    for (const glm::vec3& q : p) {
      if (std::fabs(q.z - 0.04f * q.x) < 1e-4f) cutsOnDiagonal[upper ? 0 : 1].insert({q.x, q.z});
    }
  }
  // Both halves cut their shared edge at the very same points: no crack can open along it.
  EXPECT_GT(cutsOnDiagonal[0].size(), 2u);
  EXPECT_EQ(cutsOnDiagonal[0], cutsOnDiagonal[1]);
}

TEST(MeshToolsTest, EdgesCutByWhereTheyLieAndShortOnesLeftAlone) {
  // Allowed 10 m for edges whose middle lies under x 60 and 1000 m beyond: the near end is cut fine, the
  // far end keeps long pieces, and a strip of short edges stays exactly as it was.
  Mesh m = Strip();
  MeshTools::SplitLongEdges(m, [](const glm::vec3& p) { return p.x < 60.0f ? 10.0f : 1000.0f; });
  EXPECT_NEAR(Area(m), 400.0, 1e-3);
  float longestFar = 0.0f;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 a = m.vertices[m.indices[i + k]], b = m.vertices[m.indices[i + (k + 1) % 3]];
      const float length = glm::length(b - a);
      if ((a.x + b.x) * 0.5f < 60.0f) EXPECT_LE(length, 10.0f);
      else longestFar = std::max(longestFar, length);
    }
  }
  EXPECT_GT(longestFar, 20.0f);
  Mesh small = Strip();
  const Mesh before = small;
  MeshTools::SplitLongEdges(small, [](const glm::vec3&) { return 200.0f; });
  EXPECT_EQ(small.indices, before.indices);
  EXPECT_EQ(small.vertices, before.vertices);
}
