// Big meshes in cells: every triangle lands in exactly one cell with the small ones first, and a view
// gets the cells in front of it, near first, short of the fog, with far cells' details left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/graphics/gl/MeshCells.h"

namespace {

void Quad(Mesh& m, glm::vec2 centre, float half, float y) {
  const auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({centre.x - half, y, centre.y - half});
  m.vertices.push_back({centre.x - half, y, centre.y + half});
  m.vertices.push_back({centre.x + half, y, centre.y + half});
  m.vertices.push_back({centre.x + half, y, centre.y - half});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A 400 m square: a 4 m slab every 10 m, and on every other one a 0.5 m detail just above it.
Mesh Town() {
  Mesh m;
  for (float x = -195; x < 200; x += 10) {
    for (float z = -195; z < 200; z += 10) {
      Quad(m, {x, z}, 2.0f, 0.0f);
      if (static_cast<int>(x + z) % 20 == 0) Quad(m, {x, z}, 0.25f, 0.1f);
    }
  }
  m.RecalculateBounds();
  return m;
}

CellView LookingNorthFrom(glm::vec3 eye, float fogEnd, float detailDistance) {
  const glm::mat4 view = glm::lookAtRH(eye, eye + glm::vec3(0, -0.2f, 1), glm::vec3(0, 1, 0));
  const glm::mat4 proj = glm::perspectiveRH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
  CellView v;
  v.frustum = Frustum::FromMatrix(proj * view);
  v.eye = eye;
  v.maxDistance = fogEnd;
  v.detailDistance = detailDistance;
  return v;
}

}  // namespace

TEST(MeshCells, EveryTriangleLandsInOneCellWithTheSmallOnesFirst) {
  const Mesh town = Town();
  std::vector<MeshCell> cells;
  std::vector<uint32_t> sorted = SortIntoCells(town, cells);
  ASSERT_EQ(sorted.size(), town.indices.size());
  ASSERT_GT(cells.size(), 50u);
  // The same triangles, each once.
  auto triangles = [](const std::vector<uint32_t>& idx) {
    std::vector<std::array<uint32_t, 3>> t;
    for (size_t i = 0; i < idx.size(); i += 3) t.push_back({idx[i], idx[i + 1], idx[i + 2]});
    std::sort(t.begin(), t.end());
    return t;
  };
  EXPECT_EQ(triangles(sorted), triangles(town.indices));
  uint32_t next = 0;
  for (const MeshCell& c : cells) {
    EXPECT_EQ(c.firstIndex, next) << "cells cover the indices in order";
    next = c.firstIndex + c.indexCount;
    for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
      const glm::vec3 p = town.vertices[sorted[i]];
      EXPECT_TRUE(c.bounds.Contains(p));
      EXPECT_EQ(i < c.firstIndex + c.smallCount, p.y > 0.05f) << "details (raised) first, slabs after";
    }
  }
  EXPECT_EQ(next, sorted.size());

  Mesh small;
  Quad(small, {0, 0}, 1.0f, 0.0f);
  EXPECT_TRUE(SortIntoCells(small, cells).empty()) << "a small mesh is drawn whole";
  EXPECT_TRUE(cells.empty());
}

TEST(MeshCells, AViewGetsTheCellsInFrontNearFirstShortOfTheFogAndFarOnesWithoutDetails) {
  const Mesh town = Town();
  std::vector<MeshCell> cells;
  SortIntoCells(town, cells);
  std::vector<std::pair<float, const MeshCell*>> scratch;
  std::vector<IndexRange> ranges;
  const int all = static_cast<int>(town.indices.size() / 3);

  const CellView open = LookingNorthFrom({0, 3, -190}, 1e6f, 1e6f);
  const int seen = CellRanges(cells, glm::mat4(1.0f), open, scratch, ranges);
  EXPECT_GT(seen, all / 5);
  EXPECT_LT(seen, all) << "the cells aside of the view are left out";

  // Near first: the first range starts in a cell at the camera's end of the town.
  ASSERT_FALSE(ranges.empty());
  const MeshCell* firstCell = nullptr;
  for (const MeshCell& c : cells) {
    if (ranges.front().first >= c.firstIndex && ranges.front().first < c.firstIndex + c.indexCount) firstCell = &c;
  }
  ASSERT_NE(firstCell, nullptr);
  EXPECT_LT(firstCell->bounds.center.z, -140.0f);

  const int fogged = CellRanges(cells, glm::mat4(1.0f), LookingNorthFrom({0, 3, -190}, 120.0f, 1e6f), scratch, ranges);
  EXPECT_LT(fogged, seen * 2 / 3) << "nothing past the fog's end";
  for (const IndexRange& r : ranges) {
    for (const MeshCell& c : cells) {
      if (r.first >= c.firstIndex && r.first < c.firstIndex + c.indexCount) {
        EXPECT_LT(c.bounds.min().z, -190.0f + 121.0f);
      }
    }
  }

  const int plain = CellRanges(cells, glm::mat4(1.0f), LookingNorthFrom({0, 3, -190}, 1e6f, 60.0f), scratch, ranges);
  EXPECT_LT(plain, seen);
  EXPECT_GT(plain, seen / 2) << "far cells keep their slabs and lose only the details";

  // Moved with its object: the same view sees nothing once the town is shifted 1 km behind the camera.
  const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -1400));
  EXPECT_EQ(CellRanges(cells, moved, open, scratch, ranges), 0);
  EXPECT_TRUE(ranges.empty());
}
