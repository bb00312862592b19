/*
 * Keeps each collider's settings in step with its shape in the physics world. Awake registers the
 * collider with the physics system; from then on setters store the value and also pass it to the
 * shape if there is one. The derived classes only describe their geometry, in the object's frame,
 * and the destructor gives back both shape and registration.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"

// Copies settings only. The shape, body and registration stay at their defaults, since two
// colliders holding one shape would both destroy it.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger_(other.isTrigger_), bounciness_(other.bounciness_), friction_(other.friction_) {}

Collider::~Collider() {
  // Looked up with Find because the system may already be gone, in which case there is nothing to
  // give back.
  if (PhysicsSystem* system = PhysicsSystem::Find()) {
    if (shape_) system->world().DestroyShape(shape_);
    shape_ = nullptr;
    if (registered_) system->Unregister(this);
  }
}

void Collider::Awake() {
  PhysicsSystem::Get().Register(this);
  registered_ = true;
}

bool Collider::live() const {
  return !IsDestroyed() && enabled() && gameObject() && !gameObject()->IsDestroyed() &&
         gameObject()->activeInHierarchy();
}

void Collider::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  if (shape_) shape_->SetTrigger(trigger);
}

void Collider::SetBounciness(float b) {
  // Clamped to 0..1, so 1.7 becomes 1. NaN and infinity both become 0.
  bounciness_ = std::isfinite(b) ? std::fmin(std::fmax(b, 0.0f), 1.0f) : 0.0f;
  if (shape_) shape_->SetBounciness(bounciness_);
}

void Collider::SetFriction(float f) {
  friction_ = std::isfinite(f) && f > 0.0f ? f : 0.0f;
  if (shape_) shape_->SetFriction(friction_);
}

RigidBody* Collider::attachedRigidbody() const {
  // The cached body wins; before one is set, the search upward counts only a live body.
  if (attached_) return attached_;
  RigidBody* rb = GetComponentInParent<RigidBody>();
  return rb && rb->live() ? rb : nullptr;
}

bool Collider::IsTouching(const Collider& other) const {
  PhysicsSystem* system = PhysicsSystem::Find();
  if (!system || !shape_ || !other.shape_ || !live() || !other.live()) return false;
  return system->world().Touching(shape_, other.shape_);
}

void Collider::GetBounds(glm::vec3& mn, glm::vec3& mx) const {
  if (shape_) {
    shape_->GetBounds(mn, mx);
    return;
  }
  // Without a shape the bounds shrink to a point at the object's position.
  mn = mx = gameObject()->transform().position();
}

physics::ShapeDesc BoxCollider::Describe() const {
  physics::ShapeDesc d;
  d.type = physics::ShapeType::Box;
  d.center = center_;
  d.size = size_;
  return d;
}

physics::ShapeDesc SphereCollider::Describe() const {
  physics::ShapeDesc d;
  d.type = physics::ShapeType::Sphere;
  d.center = center_;
  d.radius = radius_;
  return d;
}

void MeshCollider::Awake() {
  // Runs before registration and keeps a mesh that was set explicitly.
  if (!mesh_)
    if (auto* filter = GetComponent<MeshFilter>()) mesh_ = filter->sharedMesh;
  Collider::Awake();
}

physics::ShapeDesc MeshCollider::Describe() const {
  physics::ShapeDesc d;
  std::shared_ptr<Mesh> mesh = mesh_;
  // Looks again for a filter mesh assigned after Awake; this const method uses it without storing
  // it.
  if (!mesh)
    if (auto* filter = GetComponent<MeshFilter>()) mesh = filter->sharedMesh;
  d.type = convex_ ? physics::ShapeType::ConvexHull : physics::ShapeType::TriangleMesh;
  if (mesh) {
    d.points = mesh->vertices;
    // A hull is described by its points alone; only the exact triangles need indices.
    if (!convex_) d.indices = mesh->indices;
  }
  return d;
}
