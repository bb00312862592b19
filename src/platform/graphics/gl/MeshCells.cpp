/*
 * Cuts a big mesh into square cells on its x-z plane, then picks which cells a view needs. The
 * cutting is a counting sort: one pass gives each triangle a key, a running sum turns the key
 * counts into start positions, and a second pass writes the indices in that order while growing
 * each cell's box. The cells' ranges refer to the reordered indices, not the mesh's own, so the
 * two belong together. Picking drops cells by distance, frustum and occlusion, sorts the rest near
 * to far and joins ranges that touch.
 */
#include "platform/graphics/gl/MeshCells.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

/// Sorts a large, wide mesh's triangles into cells (by their centres; a cell's box holds all of each of
/// its triangles). Returns the reordered indices, or nothing (and no cells) for a mesh drawn whole.
std::vector<uint32_t> SortIntoCells(const Mesh& mesh, std::vector<MeshCell>& cells) {
  cells.clear();
  const size_t triangles = mesh.indices.size() / 3;
  if (triangles < kCellMinTriangles || mesh.vertices.empty()) return {};
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const glm::vec3& v : mesh.vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  const int nx = std::clamp(static_cast<int>(std::ceil((hi.x - lo.x) / kCellSize)), 1, 64);
  const int nz = std::clamp(static_cast<int>(std::ceil((hi.z - lo.z) / kCellSize)), 1, 64);
  // Too few cells to be worth culling: a mesh 90 by 30 gives 3 * 1 = 3 and stays whole.
  if (nx * nz < 4) return {};
  // Sorted by cell, and in each cell small triangles before large ones: key = cell * 2 + large.
  const size_t cellCount = static_cast<size_t>(nx * nz);
  std::vector<uint32_t> cellOf(triangles);
  std::vector<uint32_t> counts(cellCount * 2 + 1, 0);
  const size_t vertexCount = mesh.vertices.size();
  for (size_t t = 0; t < triangles; ++t) {
    glm::vec3 p[3];
    for (int k = 0; k < 3; ++k) {
      const uint32_t i = mesh.indices[t * 3 + k];
      if (i >= vertexCount) return {};  // broken indices: drawn whole, as the driver sees fit
      p[k] = mesh.vertices[i];
    }
    const glm::vec3 c = (p[0] + p[1] + p[2]) / 3.0f;
    // Small, or a sliver: its height over its longest side is under the detail width.
    const float area = glm::length(glm::cross(p[1] - p[0], p[2] - p[0])) * 0.5f;
    const float longest = std::max({glm::length(p[1] - p[0]), glm::length(p[2] - p[1]), glm::length(p[0] - p[2])});
    // Twice the area over the longest side is the height, compared here without dividing. Half of
    // a 20 by 0.3 kerb has area 3, too big for the first test, but 6 < 0.5 * 20 makes it small.
    const bool small = area < kDetailArea || 2.0f * area < kDetailWidth * longest;
    // The clamp keeps a centre on the far edge in the last column: 80 / 40 gives 2 where nx is 2.
    // Past 64 columns, the last one takes the rest.
    const int cx = std::clamp(static_cast<int>((c.x - lo.x) / kCellSize), 0, nx - 1);
    const int cz = std::clamp(static_cast<int>((c.z - lo.z) / kCellSize), 0, nz - 1);
    cellOf[t] = static_cast<uint32_t>(cz * nx + cx) * 2 + (small ? 0 : 1);
    ++counts[cellOf[t] + 1];
  }
  // Counts were stored one slot up, so the sum leaves each key's start: 3 and 5 triangles become
  // 0, 3, 8.
  for (size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
  std::vector<uint32_t> out(triangles * 3);
  // A copy to advance, since the starts in counts are read again for the cells' ranges.
  std::vector<uint32_t> next(counts.begin(), counts.end() - 1);
  std::vector<glm::vec3> cellLo(cellCount, glm::vec3(std::numeric_limits<float>::max()));
  std::vector<glm::vec3> cellHi(cellCount, glm::vec3(-std::numeric_limits<float>::max()));
  for (size_t t = 0; t < triangles; ++t) {
    const uint32_t key = cellOf[t], cell = key / 2;
    const uint32_t at = next[key]++;
    for (int k = 0; k < 3; ++k) {
      const uint32_t i = mesh.indices[t * 3 + k];
      out[at * 3 + k] = i;
      cellLo[cell] = glm::min(cellLo[cell], mesh.vertices[i]);
      cellHi[cell] = glm::max(cellHi[cell], mesh.vertices[i]);
    }
  }
  for (size_t cell = 0; cell < cellCount; ++cell) {
    const uint32_t first = counts[cell * 2], small = counts[cell * 2 + 1] - first, all = counts[cell * 2 + 2] - first;
    if (all == 0) continue;
    cells.push_back({Bounds::FromMinMax(cellLo[cell], cellHi[cell]), first * 3, all * 3, small * 3});
  }
  return out;
}

int CellRanges(const std::vector<MeshCell>& cells, const glm::mat4& model, const CellView& view,
               std::vector<std::pair<float, const MeshCell*>>& scratch, std::vector<IndexRange>& out) {
  out.clear();
  scratch.clear();
  const glm::vec3 eye = glm::vec3(glm::inverse(model) * glm::vec4(view.eye, 1.0f));
  // Distances in the mesh's space (its largest axis scale makes the limits conservative).
  const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2])), 1e-6f});
  const float reach = view.maxDistance / scale, detailReach = view.detailDistance / scale;
  for (const MeshCell& cell : cells) {
    // With the eye inside the box this is the eye itself, so the distance is 0.
    const glm::vec3 nearest = glm::clamp(eye, cell.bounds.min(), cell.bounds.max());
    const float distance = glm::length(nearest - eye);
    if (distance > reach) continue;
    if (!view.frustum.Intersects(cell.bounds.Transformed(model))) continue;
    if (view.occlusion && view.occlusion->Hidden(cell.bounds, model)) continue;
    scratch.push_back({distance, &cell});
  }
  std::sort(scratch.begin(), scratch.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int triangles = 0;
  // No range starts here, so the first cell opens a new one and out.back() is not reached while
  // out is empty.
  uint32_t runEnd = std::numeric_limits<uint32_t>::max();
  for (const auto& [distance, cellPtr] : scratch) {
    const MeshCell& cell = *cellPtr;
    // Far cells start past their details: first 300, count 90 and small 30 become 330 and 60.
    const uint32_t skip = distance > detailReach ? cell.smallCount : 0;
    const uint32_t first = cell.firstIndex + skip, count = cell.indexCount - skip;
    if (count == 0) continue;
    if (first == runEnd) {
      out.back().count += count;
    } else {
      out.push_back({first, count});
    }
    runEnd = first + count;
    triangles += static_cast<int>(count / 3);
  }
  return triangles;
}
