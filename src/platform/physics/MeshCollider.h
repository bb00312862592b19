// A collider from a mesh: its convex hull (for bodies and loose parts) or, when not convex, the exact
// triangles (static only: the city's ground and buildings).
#pragma once

#include <memory>

#include "platform/graphics/Mesh.h"
#include "platform/physics/Collider.h"

class MeshCollider : public Collider {
 public:
  MeshCollider() = default;
  MeshCollider(const MeshCollider&) = default;

  void Awake() override;

  /// The mesh to collide with; null takes the object's MeshFilter mesh at the first physics step.
  std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); MarkGeometryDirty(); }
  bool convex() const { return convex_; }
  void SetConvex(bool convex) { convex_ = convex; MarkGeometryDirty(); }

 protected:
  physics::ShapeDesc Describe() const override;

 private:
  std::shared_ptr<Mesh> mesh_;
  bool convex_ = false;
};
