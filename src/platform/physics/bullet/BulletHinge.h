// One hinge over Bullet: a btHingeConstraint about the anchor, with feedback read after each step for the
// break rule. Rebuilt when a body's centre of mass moves, since Bullet's frames hang on it.
#pragma once

#include <cmath>
#include <memory>

#include "platform/physics/bullet/BulletBody.h"
#include "platform/physics/bullet/BulletInternal.h"

namespace physics::bullet {

class HingeImpl final : public Hinge {
 public:
  HingeImpl(World::Impl* w, const HingeDesc& d) : world(w), hingeDesc(d) { Create(); }
  ~HingeImpl() override { Remove(); }

  void SetLimits(bool use, float mn, float mx, float b) override {
    hingeDesc.useLimits = use;
    hingeDesc.minDegrees = mn;
    hingeDesc.maxDegrees = mx;
    hingeDesc.bounciness = b;
    ApplyLimits();
  }
  void SetBreakForce(float n) override { hingeDesc.breakForce = std::isnan(n) ? INFINITY : n; }
  void SetBreakTorque(float n) override { hingeDesc.breakTorque = std::isnan(n) ? INFINITY : n; }
  void SetEnableCollision(bool e) override {
    if (hingeDesc.enableCollision == e) return;
    hingeDesc.enableCollision = e;
    if (inWorld) {
      Remove();
      AddToWorld();
    }
  }
  float angleDegrees() const override {
    return constraint ? glm::degrees(static_cast<float>(constraint->getHingeAngle())) : 0.0f;
  }
  bool broken() const override { return isBroken; }
  glm::vec3 reactionForce() const override { return force; }
  glm::vec3 reactionTorque() const override { return torque; }
  const HingeDesc& desc() const override { return hingeDesc; }

  void Create();
  void AddToWorld() {
    if (constraint && !inWorld && !isBroken) {
      world->world.addConstraint(constraint.get(), !hingeDesc.enableCollision);
      inWorld = true;
    }
  }
  void Remove() {
    if (constraint && inWorld) world->world.removeConstraint(constraint.get());
    inWorld = false;
  }
  void ApplyLimits();
  void DetachBody(BodyImpl* b) {
    // The body is going away: the joint stops acting but stays until its owner destroys it.
    Remove();
    constraint.reset();
    if (hingeDesc.body == b) hingeDesc.body = nullptr;
    if (hingeDesc.connectedBody == b) hingeDesc.connectedBody = nullptr;
  }

  World::Impl* world;
  HingeDesc hingeDesc;
  std::unique_ptr<btHingeConstraint> constraint;
  btJointFeedback feedback;
  bool inWorld = false;
  bool isBroken = false;
  bool pending = false;  // rebuild before the next step (a body's centre of mass moved)
  glm::vec3 force{0.0f}, torque{0.0f};
  glm::vec3 anchorInCom{0.0f};
};


}  // namespace physics::bullet
