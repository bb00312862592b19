// A hinge between this object's body and a connected body (or the world): anchor and axis in this
// object's frame, optional angle limits, and a break force and torque beyond which it breaks. A break
// calls OnJointBreak on this object's components and removes the joint.
#pragma once

#include <limits>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

class RigidBody;

struct JointLimits {
  float min = 0.0f;  ///< degrees
  float max = 0.0f;  ///< degrees
  float bounciness = 0.0f;
  float bounceMinVelocity = 0.2f;
};

class HingeJoint : public Component {
 public:
  HingeJoint() = default;
  HingeJoint(const HingeJoint& other);
  ~HingeJoint() override;

  /// Adds a body to this object when it has none.
  void Awake() override;
  void OnClone(const CloneMap& map) override;

  Ref<RigidBody> connectedBody() const { return connected_; }
  void SetConnectedBody(RigidBody* body);
  glm::vec3 anchor() const { return anchor_; }
  void SetAnchor(const glm::vec3& a);
  glm::vec3 axis() const { return axis_; }
  void SetAxis(const glm::vec3& a);
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool use);
  JointLimits limits() const { return limits_; }
  void SetLimits(const JointLimits& limits);
  // Break rule: after each physics step the joint's force at the anchor and its torque about the anchor
  // (the impulses it applied in that step over the step's 0.02 s) are each held against their own limit;
  // either one exceeded breaks it, and that step's hold is taken back so the parts fly apart.
  /// N; infinity never breaks.
  float breakForce() const { return breakForce_; }
  void SetBreakForce(float newtons);
  /// N·m about the anchor; infinity never breaks.
  float breakTorque() const { return breakTorque_; }
  void SetBreakTorque(float newtonMetres);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);

  /// Degrees from the pose at which the joint was made.
  float angle() const;
  physics::Hinge* hinge() const { return hinge_; }
  bool live() const;

 private:
  friend class PhysicsSystem;
  void Rebuild() { dirty_ = true; }

  Ref<RigidBody> connected_;
  glm::vec3 anchor_{0.0f};
  glm::vec3 axis_{1.0f, 0.0f, 0.0f};
  bool useLimits_ = false;
  JointLimits limits_;
  float breakForce_ = std::numeric_limits<float>::infinity();
  float breakTorque_ = std::numeric_limits<float>::infinity();
  bool enableCollision_ = false;
  physics::Hinge* hinge_ = nullptr;
  physics::Body* hingedBody_ = nullptr;
  physics::Body* hingedConnected_ = nullptr;
  bool dirty_ = true;
  bool broken_ = false;
  bool registered_ = false;
};
