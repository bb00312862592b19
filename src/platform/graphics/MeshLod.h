// Levels of detail for drawing: the coarser copies of a mesh that the renderer draws while the mesh is
// small on screen. A mesh's levels are built the first time they are wanted and kept on the mesh; a mesh
// that changes (a car body dented by damage) gets them rebuilt, but not more often than every
// `kRebuildFrames` frames, and drawing its stale levels in between is fine at their size. Only drawing
// takes levels: colliders, damage and physics always work on the mesh itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/graphics/Mesh.h"

/// The levels kept on a mesh (Mesh::lod).
struct MeshLodLevels {
  static constexpr int kCount = 3;
  uint64_t version = 0;     // of the mesh they were built from
  uint64_t builtFrame = 0;  // when that version was taken
  // Null: not worth it, the finer mesh is drawn instead. Empty: at that size nothing of the mesh is left
  // (it is all thinner than a cell), and nothing is drawn.
  std::shared_ptr<const Mesh> level[kCount];
  bool built[kCount] = {};
};

class MeshLod {
 public:
  /// Grid cells across the longest side of a mesh's box, levels 1 to 3.
  static constexpr float kCellsAcross[MeshLodLevels::kCount] = {12.0f, 5.0f, 2.0f};
  /// Meshes with fewer triangles are always drawn whole: a coarse copy would save too little.
  static constexpr size_t kMinTriangles = 48;
  /// Meshes with more are the merged kind (a city block) that the backend culls in cells, and too big
  /// to cut within a frame.
  static constexpr size_t kMaxTriangles = 16384;
  /// A level is kept only with at most this share of the triangles of the finer mesh it stands for.
  static constexpr float kMaxShare = 0.75f;
  static constexpr uint64_t kRebuildFrames = 60;
  /// Triangles simplified in one frame at most (one mesh is always allowed), so that a view full of new
  /// meshes spreads the work over frames; the rest are drawn finer until their turn.
  static constexpr size_t kBuildTrianglesPerFrame = 2048;

  /// Whether `mesh` may be drawn coarser at all: it allows it, stays readable (a city's merged meshes
  /// soon live on the GPU alone and are culled there in cells) and has triangles enough to gain, but not
  /// too many.
  static bool Eligible(const Mesh& mesh);
  /// What to draw of `mesh` wanted at `level` (0 whole, 1 to 3 coarser): that level, else the nearest
  /// finer one there is, else the mesh itself. May be an empty mesh: nothing to draw at that size.
  /// `frame` is the current frame count.
  static const Mesh& Pick(const Mesh& mesh, int level, uint64_t frame);
};
