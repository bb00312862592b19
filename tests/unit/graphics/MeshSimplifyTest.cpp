// The grid simplifier behind the renderer's levels of detail: coarser with bigger cells, never outside
// the original, faces the way the original's faced, flat parts flat, and safe on odd input.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/MeshSimplify.h"

namespace {

struct Shape {
  const char* what;
  std::shared_ptr<Mesh> mesh;
  bool convex;  // every face looks away from the centre
};

// Each call builds the meshes afresh. The car sets its own colours, so the stream checks below
// also run on a mesh made of several coloured parts.
std::vector<Shape> Shapes() {
  MeshBuilder car;  // a car-like mix: a rounded body, flat boxes on it, smooth wheels
  car.SetColor(Color(0.8f, 0.1f, 0.1f));
  car.RoundedBox({1.8f, 1.2f, 4.2f}, 0.3f, 4);
  car.SetTransform(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.7f, 0)));
  car.SetColor(Color(0.1f, 0.1f, 0.1f));
  car.Box({1.6f, 0.3f, 2.0f});
  for (float x : {-0.9f, 0.9f})
    for (float z : {-1.3f, 1.3f}) {
      // The rotation applies first, so a wheel turns about its own centre and still lands at (x,
      // -0.5, z). Swapped, the offset would turn too: (0.9, -0.5, 1.3) would end up at (0.5, 0.9,
      // 1.3).
      car.SetTransform(glm::translate(glm::mat4(1.0f), glm::vec3(x, -0.5f, z)) *
                       glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)));
      car.Cylinder(0.35f, 0.25f, 20);
    }
  return {
      {"smooth sphere", MeshBuilder::CreateSphere(1.0f, 24, 32), true},
      {"rounded box", MeshBuilder::CreateRoundedBox({2.0f, 1.0f, 4.0f}, 0.3f, 6), true},
      {"faceted cylinder", [] {
         MeshBuilder b;
         b.Cylinder(0.5f, 0.3f, 40, false);
         return b.Build("Faceted");
       }(), true},
      {"car of parts", car.Build("Car"), false},
  };
}

// Longest side of the bounding box, so that cell sizes can follow the size of the shape.
float Longest(const Mesh& m) {
  const glm::vec3 s = m.bounds().size();
  return std::max(s.x, std::max(s.y, s.z));
}

// `i` is the position of a triangle's first index, a multiple of three. Corners (0,0,0), (0,0,1),
// (1,0,0) give (0,1,0). A triangle without area gives NaN, for which every less-than or
// greater-than test is false.
glm::vec3 FaceNormal(const Mesh& m, size_t i) {
  const glm::vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
  return glm::normalize(glm::cross(b - a, c - a));
}

}  // namespace

TEST(MeshSimplify, BiggerCellsGiveFewerTrianglesInsideTheOriginalFacingTheSameWay) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.what);
    const Mesh& original = *shape.mesh;
    size_t previous = original.triangleCount();
    // The order matters: cells must grow from step to step, because each count is compared with
    // the one before. For a longest side of 4 the cells are 0.33, 0.8 and 2.
    for (float across : {12.0f, 5.0f, 2.0f}) {
      SCOPED_TRACE(across);
      const auto coarse = MeshSimplify::Cluster(original, Longest(original) / across);
      ASSERT_GT(coarse->triangleCount(), 0u);
      EXPECT_LT(coarse->triangleCount(), previous);
      previous = coarse->triangleCount();
      ASSERT_EQ(coarse->normals.size(), coarse->vertices.size());
      // A stream the original lacks must stay empty, and one it has must cover every vertex.
      ASSERT_EQ(coarse->colors.size(), original.colors.empty() ? 0u : coarse->vertices.size());
      ASSERT_EQ(coarse->uv.size(), original.uv.empty() ? 0u : coarse->vertices.size());
      // The margin allows for float rounding at the box's faces.
      const glm::vec3 lo = original.bounds().min() - 1e-4f, hi = original.bounds().max() + 1e-4f;
      for (const glm::vec3& v : coarse->vertices) {
        ASSERT_TRUE(glm::all(glm::greaterThanEqual(v, lo)) && glm::all(glm::lessThanEqual(v, hi)));
      }
      int inward = 0, litFromBehind = 0;
      for (size_t i = 0; i + 2 < coarse->indices.size(); i += 3) {
        const glm::vec3 n = FaceNormal(*coarse, i);
        const glm::vec3 centre = (coarse->vertices[coarse->indices[i]] + coarse->vertices[coarse->indices[i + 1]] +
                                  coarse->vertices[coarse->indices[i + 2]]) / 3.0f;
        // Looking away from the box centre proves the winding only for convex shapes; the car has
        // faces that rightly look inward.
        if (shape.convex && glm::dot(n, centre - original.bounds().center) < 0.0f) ++inward;
        // Adds one for each corner whose normal points to the back of its face.
        for (int k = 0; k < 3; ++k) litFromBehind += glm::dot(coarse->normals[coarse->indices[i + k]], n) < 0.0f;
      }
      EXPECT_EQ(inward, 0) << "clockwise from the front, as the original";
      EXPECT_EQ(litFromBehind, 0);
    }
  }
}

TEST(MeshSimplify, FlatFacesStayFlatAndSmoothOnesShareVertices) {
  MeshBuilder faceted;
  faceted.Cylinder(0.5f, 1.0f, 48, false);
  const auto flat = MeshSimplify::Cluster(*faceted.Build("Faceted"), 0.12f);
  ASSERT_GT(flat->triangleCount(), 0u);
  for (size_t i = 0; i + 2 < flat->indices.size(); i += 3) {
    const glm::vec3 n = FaceNormal(*flat, i);
    // 0.999 allows about 2.6 degrees. Neighbouring sides of the 48-sided cylinder differ by 7.5,
    // so even a normal halfway between two sides (3.75 degrees, 0.998) would fail.
    for (int k = 0; k < 3; ++k) ASSERT_GT(glm::dot(flat->normals[flat->indices[i + k]], n), 0.999f);
  }
  const auto smooth = MeshSimplify::Cluster(*MeshBuilder::CreateSphere(1.0f, 24, 32), 0.3f);
  ASSERT_GT(smooth->triangleCount(), 0u);
  // With nothing shared there would be as many vertices as indices: 100 triangles would have 300,
  // where fewer than 150 are asked for.
  EXPECT_LT(smooth->vertices.size(), smooth->indices.size() / 2) << "corners shared across triangles";
}

TEST(MeshSimplify, ColoursAndUvCarryOver) {
  // Two boxes side by side, red and blue: every corner of the result is one of the two colours (flat
  // corners keep their own, the boxes never share a cluster).
  MeshBuilder b;
  b.SetColor(Color(1, 0, 0));
  b.SetTransform(glm::translate(glm::mat4(1.0f), glm::vec3(-1.5f, 0, 0)));
  b.Box(glm::vec3(1.0f));
  b.SetColor(Color(0, 0, 1));
  b.SetTransform(glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 0, 0)));
  b.Box(glm::vec3(1.0f));
  const auto mesh = b.Build("Pair");
  // The boxes span x from -2 to -1 and from 1 to 2. The gap of 2 is wider than a 0.9 cell, and so
  // is each box's side of 1.
  const auto coarse = MeshSimplify::Cluster(*mesh, 0.9f);
  ASSERT_EQ(coarse->triangleCount(), mesh->triangleCount()) << "boxes larger than a cell keep their faces";
  for (size_t i = 0; i < coarse->vertices.size(); ++i) {
    // No box touches x = 0, so the sign of x tells which box a vertex came from. The comparison is
    // exact, so any blend of red and blue fails.
    const glm::vec4 want = coarse->vertices[i].x < 0.0f ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1);
    ASSERT_EQ(coarse->colors[i], want);
    ASSERT_TRUE(coarse->uv[i].x >= 0.0f && coarse->uv[i].x <= 1.0f && coarse->uv[i].y >= 0.0f && coarse->uv[i].y <= 1.0f);
  }
}

TEST(MeshSimplify, SmallFlatAndOddMeshesAreSafe) {
  Mesh one;
  one.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  one.indices = {0, 1, 2};
  one.RecalculateNormals();
  one.RecalculateBounds();
  const auto quad = MeshBuilder::CreatePlane(2.0f, 2.0f);
  struct Case {
    const char* what;
    const Mesh* mesh;
    float cell;
    size_t triangles;
  };
  Mesh empty;
  // Copied after the normals were computed, so the vertex added next has no normal of its own.
  Mesh broken = one;
  broken.vertices.push_back(glm::vec3(NAN));
  // With four vertices, index 7 is out of range and index 3 is the NaN one; only the first
  // triangle is left.
  broken.indices.insert(broken.indices.end(), {0, 1, 7, 0, 1, 3});  // out of range, not finite
  Mesh twice = one;
  // 1, 2, 0 is 0, 1, 2 started at another corner, so it has the same winding; 0, 2, 1 runs the
  // other way round.
  twice.indices.insert(twice.indices.end(), {1, 2, 0, 0, 2, 1});  // the same face again, then its back
  const Case cases[] = {
      {"one triangle, cell far bigger than it", &one, 50.0f, 1},
      {"flat quad, cell far bigger than it", quad.get(), 50.0f, 2},
      {"empty mesh", &empty, 1.0f, 0},
      {"bad corners are left out", &broken, 0.1f, 1},
      {"a repeated face once, its back kept", &twice, 0.1f, 2},
      {"no usable cell: a plain copy", &one, 0.0f, 1},
      {"not-a-number cell: a plain copy", &one, NAN, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = MeshSimplify::Cluster(*c.mesh, c.cell);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->triangleCount(), c.triangles);
    // Holds for plain copies too: the result must not get levels of detail of its own.
    EXPECT_FALSE(out->allowLod);
  }
  // With its arrays gone there is nothing to cluster, yet a mesh must still come back, as the
  // result is dereferenced at once.
  Mesh released = *quad;
  released.keepReadable = false;
  released.ReleaseArrays();
  EXPECT_EQ(MeshSimplify::Cluster(released, 0.5f)->triangleCount(), 0u);
}

TEST(MeshSimplify, TriangleBudget) {
  const auto sphere = MeshBuilder::CreateSphere(1.0f, 32, 48);
  // Keeps the budgets meaningful: the loosest limit below is 1200, so an unreduced sphere cannot
  // pass.
  ASSERT_GT(sphere->triangleCount(), 2000u);
  for (size_t target : {600u, 150u, 40u}) {
    SCOPED_TRACE(target);
    const size_t got = MeshSimplify::ToTriangleCount(*sphere, target)->triangleCount();
    // The budget is approximate: 600 accepts 301 to 1199, and 40 accepts 21 to 79.
    EXPECT_GT(got, target / 2);
    EXPECT_LT(got, target * 2);
  }
  // A budget above the mesh's own count leaves every triangle in place.
  EXPECT_EQ(MeshSimplify::ToTriangleCount(*sphere, 100000)->triangleCount(), sphere->triangleCount());
}
