/*
 * Keeps the settings of a rigid body component and passes them to a simulated body that is made
 * only when needed. Most setters store the value and forward it if a body exists, and EnsureBody
 * replays the stored values when it creates one. Motion queries and pushes go through EnsureBody,
 * so the first of them can create the body; when none can be made, queries return a fallback and
 * pushes are dropped. syncedVersion_ holds the transform version the body was last matched to.
 */
#include "platform/physics/RigidBody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"

// Body pointer, registration and poses stay at their defaults. The copy has to be registered by
// its own Awake and gets its own body; a shared pointer would be destroyed twice.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      interpolation(other.interpolation),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      kinematic_(other.kinematic_),
      useGravity_(other.useGravity_),
      detectCollisions_(other.detectCollisions_),
      comSet_(other.comSet_),
      com_(other.com_) {}

// With no physics system left, neither the body nor the registration is touched.
RigidBody::~RigidBody() {
  if (PhysicsSystem* system = PhysicsSystem::Find()) {
    ReleaseBody();
    if (registered_) system->Unregister(this);
  }
}

// EnsureBody makes no body until registered_ is set, so a push given earlier is lost while a
// setting is kept.
void RigidBody::Awake() {
  PhysicsSystem::Get().Register(this);
  registered_ = true;
}

bool RigidBody::live() const {
  return !IsDestroyed() && gameObject() && !gameObject()->IsDestroyed() && gameObject()->activeInHierarchy();
}

// Const because plain queries may create the body, hence the mutable fields. An existing body is
// returned even if the object is no longer live.
physics::Body* RigidBody::EnsureBody() const {
  if (body_ || !live() || !registered_) return body_;
  PhysicsSystem* system = PhysicsSystem::Find();
  if (!system) return nullptr;
  const Transform& t = gameObject()->transform();
  body_ = system->world().CreateBody(physics::Pose{t.position(), t.rotation()}, mass_);
  body_->userData = const_cast<RigidBody*>(this);
  body_->SetDrag(drag_);
  body_->SetAngularDrag(angularDrag_);
  body_->SetUseGravity(useGravity_);
  body_->SetDetectCollisions(detectCollisions_);
  if (comSet_) body_->SetCenterOfMass(com_);
  if (kinematic_) body_->SetKinematic(true);
  // The body was just placed from this transform version, so SetKinematic need not teleport it
  // again.
  syncedVersion_ = t.changeVersion();
  system->BodiesChanged();
  return body_;
}

// Velocities live only in the body and are lost here; the settings stay in the fields for the next
// EnsureBody.
void RigidBody::ReleaseBody() {
  if (!body_) return;
  if (PhysicsSystem* system = PhysicsSystem::Find()) {
    system->world().DestroyBody(body_);
    system->BodiesChanged();
  }
  body_ = nullptr;
}

physics::Body* RigidBody::body() const { return EnsureBody(); }

void RigidBody::SetMass(float kg) {
  // Zero is refused too, because Bullet treats a body of zero mass as immovable.
  if (!std::isfinite(kg) || kg <= 0.0f) {
    Log::Error("RigidBody: mass must be a positive number, kept " + std::to_string(mass_));
    return;
  }
  mass_ = kg;
  if (body_) body_->SetMass(kg);
}

void RigidBody::SetDrag(float d) {
  // Bad input becomes no drag instead of keeping the old value: both -2 and NaN store 0.
  drag_ = std::isfinite(d) && d > 0.0f ? d : 0.0f;
  if (body_) body_->SetDrag(drag_);
}

void RigidBody::SetAngularDrag(float d) {
  angularDrag_ = std::isfinite(d) && d > 0.0f ? d : 0.0f;
  if (body_) body_->SetAngularDrag(angularDrag_);
}

// Creates the body if it can, unlike the other setters. The final call also stops a body that
// already was in the requested state.
void RigidBody::SetKinematic(bool k) {
  kinematic_ = k;
  if (auto* b = EnsureBody()) {
    // A body written by code since the last step goes where it was put before it freezes or thaws.
    const Transform& t = gameObject()->transform();
    if (t.changeVersion() != syncedVersion_) {
      b->SetPose(physics::Pose{t.position(), t.rotation()});
      syncedVersion_ = t.changeVersion();
    }
    b->SetKinematic(k);
  }
}

void RigidBody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (body_) body_->SetUseGravity(use);
}

void RigidBody::SetDetectCollisions(bool detect) {
  detectCollisions_ = detect;
  if (body_) body_->SetDetectCollisions(detect);
}

glm::vec3 RigidBody::velocity() const {
  auto* b = EnsureBody();
  return b ? b->velocity() : glm::vec3(0.0f);
}
// Without a body the velocity is dropped, not stored for later.
void RigidBody::SetVelocity(const glm::vec3& v) {
  if (auto* b = EnsureBody()) b->SetVelocity(v);
}
glm::vec3 RigidBody::angularVelocity() const {
  auto* b = EnsureBody();
  return b ? b->angularVelocity() : glm::vec3(0.0f);
}
void RigidBody::SetAngularVelocity(const glm::vec3& w) {
  if (auto* b = EnsureBody()) b->SetAngularVelocity(w);
}
glm::vec3 RigidBody::GetPointVelocity(const glm::vec3& p) const {
  auto* b = EnsureBody();
  return b ? b->GetPointVelocity(p) : glm::vec3(0.0f);
}

void RigidBody::AddForce(const glm::vec3& f, ForceMode mode) {
  if (auto* b = EnsureBody()) b->AddForce(f, mode);
}
// Turns the local force into world axes first: on an object turned 90 degrees about Y, (0,0,1)
// becomes (1,0,0).
void RigidBody::AddRelativeForce(const glm::vec3& f, ForceMode mode) {
  AddForce(gameObject()->transform().rotation() * f, mode);
}
void RigidBody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
  if (auto* b = EnsureBody()) b->AddForceAtPosition(f, p, mode);
}
void RigidBody::AddTorque(const glm::vec3& t, ForceMode mode) {
  if (auto* b = EnsureBody()) b->AddTorque(t, mode);
}
void RigidBody::AddRelativeTorque(const glm::vec3& t, ForceMode mode) {
  AddTorque(gameObject()->transform().rotation() * t, mode);
}
void RigidBody::AddExplosionForce(float force, const glm::vec3& center, float radius, float up, ForceMode mode) {
  if (auto* b = EnsureBody()) b->AddExplosionForce(force, center, radius, up, mode);
}

// Reads the body before the transform, since the transform may be showing a smoothed pose between
// steps.
glm::vec3 RigidBody::position() const {
  auto* b = EnsureBody();
  return b ? b->pose().position : gameObject()->transform().position();
}
glm::quat RigidBody::rotation() const {
  auto* b = EnsureBody();
  return b ? b->pose().rotation : gameObject()->transform().rotation();
}
glm::vec3 RigidBody::worldCenterOfMass() const {
  auto* b = EnsureBody();
  return b ? b->worldCenterOfMass() : gameObject()->transform().position();
}
glm::vec3 RigidBody::centerOfMass() const {
  auto* b = EnsureBody();
  return b ? b->centerOfMass() : com_;
}
void RigidBody::SetCenterOfMass(const glm::vec3& local) {
  // A separate flag is needed because (0,0,0) is a valid explicit centre.
  comSet_ = true;
  com_ = local;
  if (body_) body_->SetCenterOfMass(local);
}
void RigidBody::ResetCenterOfMass() {
  comSet_ = false;
  if (body_) body_->ResetCenterOfMass();
}
glm::vec3 RigidBody::inertiaTensor() const {
  auto* b = EnsureBody();
  return b ? b->inertiaTensor() : glm::vec3(1.0f);
}
void RigidBody::WakeUp() {
  if (auto* b = EnsureBody()) b->WakeUp();
}
// Looks at body_ directly, so asking never creates a body; having none counts as awake.
bool RigidBody::IsSleeping() const { return body_ && body_->isSleeping(); }
