// Triangle meshes as plain data, shared by rendering (uploaded by the backend), physics (convex hulls and
// static triangle colliders) and mesh damage (which moves vertices).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

struct MeshLodLevels;

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half size
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
  void Encapsulate(glm::vec3 p);
  bool Contains(glm::vec3 p) const;
  static Bounds FromMinMax(glm::vec3 min, glm::vec3 max);
  bool Intersects(const Bounds& other) const;
  /// The box around this box after `m` (a local-to-world matrix): exact for rotations and scales.
  Bounds Transformed(const glm::mat4& m) const;
};

class Mesh {
 public:
  Mesh() = default;
  /// A copy is a mesh of its own: it starts without the original's GPU copy and coarser levels, which
  /// would otherwise be shared and overwritten by whichever of the two changes first. (A released mesh
  /// keeps its GPU copy: nothing else of it is left to draw from.)
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  Mesh(Mesh&&) = default;
  Mesh& operator=(Mesh&&) = default;

  std::string name;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uv;
  std::vector<glm::vec4> colors;  // optional per-vertex colour (empty: white)
  std::vector<uint32_t> indices;  // triangles, three per face, clockwise seen from the front
  /// False for a mesh that stays as built (a city's merged buildings and streets): once a backend holds it
  /// on the GPU, the arrays above are dropped to save memory; bounds and the triangle count remain.
  bool keepReadable = true;
  /// Solid boxes inside the mesh (in its space): a city's buildings. A view draws them into its occlusion
  /// picture and leaves out what stands wholly behind them. They must lie within the mesh's surfaces.
  std::vector<Bounds> occluders;
  /// May be drawn as a coarser copy while small on screen. Off for meshes rewritten piece by piece as the
  /// game goes (skid marks), whose coarse copies would be out of date and lose their thin strips.
  bool allowLod = true;

  /// Bounds of the vertices as of the last RecalculateBounds.
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  /// Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  /// Call after changing vertices so renderers upload them again.
  void MarkModified() { ++version_; }
  uint64_t version() const { return version_; }
  size_t triangleCount() const { return released_ ? releasedTriangles_ : indices.size() / 3; }
  /// The arrays were dropped after an upload (keepReadable false).
  bool released() const { return released_; }
  /// Drops the arrays of a mesh that need not stay readable; the backend calls this after uploading it.
  void ReleaseArrays();
  /// Bytes of arrays dropped by ReleaseArrays so far, over every mesh: a runner hands memory freed in
  /// bulk back to the system when this has grown.
  static size_t releasedBytes();
  void Clear();

  /// The backend's copy of this mesh on the GPU (opaque here); refreshed when `version` grows.
  mutable std::shared_ptr<void> native;
  /// Coarser copies for drawing this mesh small on screen, built by the renderer when first wanted and
  /// rebuilt some time after `version` grows (MeshLod).
  mutable std::shared_ptr<MeshLodLevels> lod;

 private:
  Bounds bounds_;
  uint64_t version_ = 1;
  bool released_ = false;
  size_t releasedTriangles_ = 0;
};

/// Holds the mesh an object draws and collides with. `sharedMesh` may be shared between many objects;
/// `mesh()` gives this object its own copy on first use (for deformation).
class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  /// A copy of an object with its own (deformed) mesh gets its own copy of that mesh too.
  MeshFilter(const MeshFilter& other)
      : Component(other),
        sharedMesh(other.ownMesh_ && other.sharedMesh ? std::make_shared<Mesh>(*other.sharedMesh) : other.sharedMesh),
        ownMesh_(other.ownMesh_) {}

  std::shared_ptr<Mesh> sharedMesh;
  /// This object's own mesh: a copy of the shared one made on first call.
  std::shared_ptr<Mesh> mesh();
  bool hasOwnMesh() const { return ownMesh_; }

 private:
  bool ownMesh_ = false;
};
