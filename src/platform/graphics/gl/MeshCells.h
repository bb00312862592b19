// Big meshes in cells: a large mesh (a city's merged buildings, its ground, its props) is kept on the GPU
// with its triangles sorted into square cells of its own space, so that a pass draws only the cells its
// view (or the sun's shadow box) holds and leaves out the ones beyond the fog. In each cell the small
// triangles (markings, kerbs, parapets, lamp posts, leaves) come before the large ones, so that the walls
// behind them fail the depth test instead of being shaded; far cells are drawn without them.
// Plain CPU work, shared by the GL backend's passes.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/graphics/Frustum.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/OcclusionBuffer.h"

struct MeshCell {
  Bounds bounds;  // in the mesh's space
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  uint32_t smallCount = 0;  // indices of the small triangles, which come first
};

inline constexpr size_t kCellMinTriangles = 2048;
inline constexpr float kCellSize = 40.0f;          // metres
inline constexpr float kDetailArea = 2.0f;         // square metres: smaller triangles are details
inline constexpr float kDetailWidth = 0.5f;        // metres: so are slivers narrower than this (kerbs, parapets)
inline constexpr float kDetailDistance = 200.0f;   // metres: beyond this only a cell's large triangles are drawn

/// Sorts a large, wide mesh's triangles into cells (by their centres; a cell's box holds all of each of
/// its triangles). Returns the reordered indices, or nothing (and no cells) for a mesh drawn whole.
std::vector<uint32_t> SortIntoCells(const Mesh& mesh, std::vector<MeshCell>& cells);

/// What one pass may see: its frustum, and how far the fog lets anything show.
struct CellView {
  Frustum frustum;
  glm::vec3 eye{0.0f};
  float maxDistance = std::numeric_limits<float>::max();
  float detailDistance = std::numeric_limits<float>::max();  // beyond it, cells without their details
  const OcclusionBuffer* occlusion = nullptr;  // cells wholly behind what it holds are left out
};

struct IndexRange {
  uint32_t first = 0;
  uint32_t count = 0;
};

/// The index ranges to draw of a mesh in cells placed by `model`, near cells first (what they hide then
/// fails the depth test before it is shaded); neighbours in the index buffer are merged. Returns the
/// triangles in them. `scratch` is working space kept between calls.
int CellRanges(const std::vector<MeshCell>& cells, const glm::mat4& model, const CellView& view,
               std::vector<std::pair<float, const MeshCell*>>& scratch, std::vector<IndexRange>& out);
