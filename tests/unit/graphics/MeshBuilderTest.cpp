// Procedural meshes: every triangle must face the way its vertex normals point (clockwise from the front),
// or backface culling would hide the outside of boxes, wheels and car bodies.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/graphics/MeshBuilder.h"

namespace {

// Counts triangles whose winding disagrees with the average normal of their corners.
int MisWoundTriangles(const Mesh& m) {
  int bad = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    glm::vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
    glm::vec3 face = glm::cross(b - a, c - a);
    if (glm::length(face) < 1e-9f) continue;
    glm::vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
    if (glm::dot(face, n) <= 0.0f) ++bad;
  }
  return bad;
}

// Normals must point away from the centre for the closed convex shapes.
int InwardNormals(const Mesh& m) {
  int bad = 0;
  glm::vec3 centre = m.bounds().center;
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    if (glm::dot(m.vertices[i] - centre, m.normals[i]) < -1e-4f) ++bad;
  }
  return bad;
}

}  // namespace

TEST(MeshBuilder, EveryShapeWindsClockwiseFromOutside) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    bool convex;
  };
  std::vector<glm::vec2> carSide = {{-2, 0}, {2, 0}, {2, 0.7f}, {0.8f, 0.8f}, {0.3f, 1.4f}, {-1.2f, 1.4f}, {-1.8f, 0.8f}, {-2, 0.7f}};
  std::vector<Case> cases = {
      {"box", [] { return MeshBuilder::CreateBox({2, 1, 3}); }, true},
      {"rounded box", [] { return MeshBuilder::CreateRoundedBox({2, 1, 3}, 0.3f, 3); }, true},
      {"cylinder", [] { return MeshBuilder::CreateCylinder(0.5f, 0.3f, 12); }, true},
      {"faceted cylinder", [] { return MeshBuilder().Cylinder(1, 2, 6, false).Build("c"); }, true},
      {"sphere", [] { return MeshBuilder::CreateSphere(1, 6, 10); }, true},
      {"plane", [] { return MeshBuilder::CreatePlane(10, 10, 4); }, false},
      {"quad", [] { return MeshBuilder::CreateQuad({2, 1}); }, false},
      {"car profile (concave)", [&] { return MeshBuilder::CreateExtrusion(carSide, 1.8f); }, false},
      {"clockwise profile", [] { return MeshBuilder::CreateExtrusion({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = c.make();
    ASSERT_FALSE(m->indices.empty());
    EXPECT_EQ(m->normals.size(), m->vertices.size());
    EXPECT_EQ(m->indices.size() % 3, 0u);
    for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
    EXPECT_EQ(MisWoundTriangles(*m), 0);
    if (c.convex) {
      EXPECT_EQ(InwardNormals(*m), 0);
    }
  }
}

TEST(MeshBuilder, PartsKeepTheirPlacementAndColourInOneMesh) {
  MeshBuilder b;
  b.SetColor(Color::Red());
  b.Box({1, 1, 1});
  b.SetTransform(glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)));
  b.SetColor(Color::Blue());
  b.Box({1, 1, 1});
  auto m = b.Build("two boxes");
  EXPECT_EQ(m->vertices.size(), 48u);
  ASSERT_EQ(m->colors.size(), 48u);
  EXPECT_EQ(m->colors.front(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(m->colors.back(), glm::vec4(0, 0, 1, 1));
  EXPECT_NEAR(m->bounds().max().x, 5.5f, 1e-5f);
  EXPECT_NEAR(m->bounds().min().x, -0.5f, 1e-5f);
  // a single white part carries no colour stream at all
  EXPECT_TRUE(MeshBuilder::CreateBox()->colors.empty());
}

TEST(MeshBuilder, DegeneratePolygonsGiveNoTrianglesRatherThanHanging) {
  EXPECT_TRUE(TriangulatePolygon({}).empty());
  EXPECT_TRUE(TriangulatePolygon({{0, 0}, {1, 1}}).empty());
  EXPECT_TRUE(TriangulatePolygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}).empty());  // all on a line
  // a bow tie crosses itself: whatever comes out stays in range
  for (uint32_t i : TriangulatePolygon({{0, 0}, {1, 1}, {1, 0}, {0, 1}})) EXPECT_LT(i, 4u);
  EXPECT_EQ(TriangulatePolygon({{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}).size(), 9u);
}
