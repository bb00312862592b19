// Hinges: the constraint's frames from the anchor and axis, and its limits.
#include "platform/physics/bullet/BulletHinge.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/physics/PhysicsLog.h"

namespace physics::bullet {

void HingeImpl::Create() {
  Remove();
  constraint.reset();
  pending = false;
  auto* a = static_cast<BodyImpl*>(hingeDesc.body);
  auto* b = static_cast<BodyImpl*>(hingeDesc.connectedBody);
  if (!a) return;
  a->Rebuild();
  if (b) b->Rebuild();
  glm::vec3 axis = hingeDesc.axis;
  if (!Finite(axis) || glm::length(axis) < 1e-6f) {
    PhysicsLog::Error("Physics: hinge axis is zero or not finite; using (1, 0, 0)");
    axis = glm::vec3(1, 0, 0);
  }
  axis = glm::normalize(axis);
  // Bullet turns a hinge about the z axis of its frame.
  btVector3 z = ToBt(axis), x, y;
  btPlaneSpace1(z, x, y);
  btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  anchorInCom = hingeDesc.anchor - a->com;
  btTransform frameA(basis, ToBt(anchorInCom));
  const btTransform worldFrame = a->rb->getWorldTransform() * frameA;
  if (b)
    constraint = std::make_unique<btHingeConstraint>(*a->rb, *b->rb, frameA, b->rb->getWorldTransform().inverse() * worldFrame);
  else
    constraint = std::make_unique<btHingeConstraint>(*a->rb, frameA);
  constraint->setJointFeedback(&feedback);
  constraint->setUserConstraintPtr(this);
  ApplyLimits();
  AddToWorld();
}

void HingeImpl::ApplyLimits() {
  if (!constraint) return;
  if (!hingeDesc.useLimits) {
    constraint->setLimit(1.0f, -1.0f);  // lower above upper: free
    return;
  }
  float lo = hingeDesc.minDegrees, hi = hingeDesc.maxDegrees;
  if (!std::isfinite(lo) || !std::isfinite(hi)) lo = hi = 0.0f;
  if (lo > hi) std::swap(lo, hi);  // a reversed pair still means the range between them
  lo = std::clamp(lo, -179.0f, 179.0f);
  hi = std::clamp(hi, -179.0f, 179.0f);
  const float bounce = std::clamp(std::isfinite(hingeDesc.bounciness) ? hingeDesc.bounciness : 0.0f, 0.0f, 1.0f);
  constraint->setLimit(glm::radians(lo), glm::radians(hi), 0.9f, 0.3f, bounce);
}

}  // namespace physics::bullet
