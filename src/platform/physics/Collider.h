// The base of every collider: trigger flag, material and the body it belongs to. A collider without a
// body above it is static; with one, it is a child of that body's compound.
#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

class RigidBody;

class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other);
  ~Collider() override;

  void Awake() override;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  /// 0 no bounce … 1 full bounce; the larger of two touching colliders applies.
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);
  float friction() const { return friction_; }
  void SetFriction(float friction);

  /// The body this collider moves with, or null for a static collider.
  RigidBody* attachedRigidbody() const;
  /// World bounds as of the last physics step.
  void GetBounds(glm::vec3& min, glm::vec3& max) const;
  physics::Shape* shape() const { return shape_; }
  /// Whether this collider and `other` were in contact after the last physics step.
  bool IsTouching(const Collider& other) const;
  bool live() const;

 protected:
  /// The geometry in the object's frame, before its scale.
  virtual physics::ShapeDesc Describe() const = 0;
  /// Call when the geometry changed; applied before the next step.
  void MarkGeometryDirty() { geometryDirty_ = true; }

 private:
  friend class PhysicsSystem;
  bool isTrigger_ = false;
  float bounciness_ = 0.0f;
  float friction_ = 0.6f;
  physics::Shape* shape_ = nullptr;
  RigidBody* attached_ = nullptr;
  physics::Pose local_;
  glm::vec3 scale_{1.0f};
  uint64_t syncedVersion_ = 0;
  // The body found above this collider, valid while the system's body epoch and the parent match.
  RigidBody* owner_ = nullptr;
  uint64_t ownerEpoch_ = 0;
  const Transform* ownerParent_ = nullptr;
  bool geometryDirty_ = true;
  bool registered_ = false;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider&) = default;
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& c) { center_ = c; MarkGeometryDirty(); }
  glm::vec3 size() const { return size_; }
  void SetSize(const glm::vec3& s) { size_ = s; MarkGeometryDirty(); }

 protected:
  physics::ShapeDesc Describe() const override;

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  SphereCollider(const SphereCollider&) = default;
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& c) { center_ = c; MarkGeometryDirty(); }
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; MarkGeometryDirty(); }

 protected:
  physics::ShapeDesc Describe() const override;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
};
