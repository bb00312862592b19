/*
 * Holds a hinge's settings and passes them to the physics hinge in two ways. Changing the
 * connected body, anchor or axis only marks the joint dirty, while limits, break values and the
 * collision flag go straight to an existing hinge. Before a hinge exists, all values wait in the
 * fields.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"

// The copy starts without a hinge, unbroken and dirty. Its connected body is still the original's
// until OnClone remaps it.
HingeJoint::HingeJoint(const HingeJoint& other)
    : Component(other),
      connected_(other.connected_),
      anchor_(other.anchor_),
      axis_(other.axis_),
      useLimits_(other.useLimits_),
      limits_(other.limits_),
      breakForce_(other.breakForce_),
      breakTorque_(other.breakTorque_),
      enableCollision_(other.enableCollision_) {}

HingeJoint::~HingeJoint() {
  if (PhysicsSystem* system = PhysicsSystem::Find()) {
    if (hinge_) system->world().DestroyHinge(hinge_);
    hinge_ = nullptr;
    if (registered_) system->Unregister(this);
  }
}

void HingeJoint::Awake() {
  // The body is added before registering, so the system never receives a joint whose object lacks
  // one.
  if (!GetComponent<RigidBody>()) gameObject()->AddComponent<RigidBody>();
  PhysicsSystem::Get().Register(this);
  registered_ = true;
}

void HingeJoint::OnClone(const CloneMap& map) {
  // Within a cloned hierarchy the joint must hold the cloned partner, not the original's.
  connected_ = map.Remap(connected_);
  dirty_ = true;
}

bool HingeJoint::live() const {
  // A broken joint counts as dead even while its object is still active.
  return !IsDestroyed() && !broken_ && gameObject() && !gameObject()->IsDestroyed() &&
         gameObject()->activeInHierarchy();
}

void HingeJoint::SetConnectedBody(RigidBody* body) {
  connected_ = body;
  Rebuild();
}
void HingeJoint::SetAnchor(const glm::vec3& a) {
  anchor_ = a;
  Rebuild();
}
void HingeJoint::SetAxis(const glm::vec3& a) {
  axis_ = a;
  Rebuild();
}
void HingeJoint::SetUseLimits(bool use) {
  useLimits_ = use;
  // Flag and range travel together, so switching limits on applies the range stored earlier.
  if (hinge_) hinge_->SetLimits(useLimits_, limits_.min, limits_.max, limits_.bounciness);
}
void HingeJoint::SetLimits(const JointLimits& limits) {
  limits_ = limits;
  if (hinge_) hinge_->SetLimits(useLimits_, limits_.min, limits_.max, limits_.bounciness);
}
void HingeJoint::SetBreakForce(float n) {
  breakForce_ = n;
  if (hinge_) hinge_->SetBreakForce(n);
}
void HingeJoint::SetBreakTorque(float n) {
  breakTorque_ = n;
  if (hinge_) hinge_->SetBreakTorque(n);
}
void HingeJoint::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  if (hinge_) hinge_->SetEnableCollision(enable);
}
float HingeJoint::angle() const { return hinge_ ? hinge_->angleDegrees() : 0.0f; }
