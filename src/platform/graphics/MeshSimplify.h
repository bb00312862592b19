// Coarser copies of a mesh, for drawing it while it is small on screen: the vertices are clustered on a
// grid of cubes and every triangle is carried over between the clusters of its corners. Triangles whose
// corners fall into fewer than three clusters vanish, as do repeats of a kept one.
//
// The copy keeps the look of the original: it stays inside the original's bounds (a cluster sits where
// the planes of its faces meet, inside the box of its own vertices), triangles keep their winding (clockwise from the front) and any that would turn
// over are dropped; flat-shaded corners get the new triangle's own normal and keep their colour and uv,
// smooth ones share a vertex per cluster and side with the normal, colour and uv averaged over it.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/graphics/Mesh.h"

class MeshSimplify {
 public:
  /// The mesh clustered on cubes `cellSize` wide (in the mesh's own units), with two cells at least
  /// across every axis the mesh has depth along. A mesh with no triangles, or released arrays, gives an
  /// empty mesh; a cell that is not a positive finite size gives a plain copy.
  static std::shared_ptr<Mesh> Cluster(const Mesh& mesh, float cellSize);
  /// The mesh clustered on the cell (found in a few tries from its surface area) that comes nearest to
  /// `targetTriangles`, for callers that know a budget rather than a size. A target at or above the
  /// mesh's own count gives a plain copy.
  static std::shared_ptr<Mesh> ToTriangleCount(const Mesh& mesh, size_t targetTriangles);
  /// Summed area of the mesh's triangles.
  static float SurfaceArea(const Mesh& mesh);
};
