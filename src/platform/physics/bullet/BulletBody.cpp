// Rigid bodies: the compound and mass properties rebuilt from their colliders, kinematic switching and
// the pushes of every force mode.
#include "platform/physics/bullet/BulletBody.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet/BulletHinge.h"
#include "platform/physics/bullet/BulletShape.h"

namespace physics::bullet {

void BodyImpl::Rebuild() {
  if (!dirty) return;
  dirty = false;
  // Read while com still holds the old centre, because pose() subtracts it. Placing the body again
  // with the new com keeps the owner's frame still: if com goes from (0,0,0) to (0,1,0) on an
  // unrotated owner, Bullet's transform rises by 1 and pose() is unchanged.
  const Pose owner = pose();
  compoundChildren.clear();
  float totalVolume = 0.0f;
  glm::vec3 centroid(0.0f);
  float maxBounce = 0.0f, sumFriction = 0.0f;
  uint32_t mask = 0;
  for (ShapeImpl* s : children) {
    if (!s->InCompound()) continue;
    compoundChildren.push_back(s);
    const float v = s->Volume();
    centroid += (s->localPose.position + s->localPose.rotation * (s->desc.center * s->desc.scale)) * v;
    totalVolume += v;
    maxBounce = std::max(maxBounce, s->bounce);
    sumFriction += s->friction;
    mask |= 1u << s->layerIndex;
  }
  // Volumes 1 at x=0 and 3 at x=4 give 12/4 = 3. Without any volume the owner's origin is used,
  // which avoids dividing by zero.
  const glm::vec3 newCom = comAuto ? (totalVolume > 0.0f ? centroid / totalVolume : glm::vec3(0.0f)) : comSet;
  const bool comMoved = newCom != com;
  com = newCom;
  record.layerMask = mask;

  compound = std::make_unique<btCompoundShape>(true, static_cast<int>(compoundChildren.size()));
  const btTransform toCom(btQuaternion::getIdentity(), ToBt(-com));
  // Bullet keeps the centre of mass at the body's origin, so children shift by -com. They are
  // added in compoundChildren order because ChildAt looks shapes up by child index.
  for (ShapeImpl* s : compoundChildren) compound->addChildShape(toCom * ToBt(s->localPose) * s->OffsetInOwner(), s->shape.get());

  btVector3 localInertia(1, 1, 1);
  if (!compoundChildren.empty()) {
    compound->calculateLocalInertia(massKg, localInertia);
    rb->setCollisionShape(compound.get());
  } else {
    rb->setCollisionShape(&empty);
    localInertia = btVector3(1, 1, 1) * massKg * 0.1f;
  }
  // Bullet turns zero inertia into no rotation about that axis, so each axis keeps a small floor:
  // 0.001 for 10 kg.
  for (int i = 0; i < 3; ++i) localInertia[i] = std::max(localInertia[i], massKg * 1e-4f);
  inertia = ToGlm(localInertia);
  // Only Bullet sees the zeros; massKg and inertia keep the real values for when the body is
  // dynamic again.
  rb->setMassProps(kinematic ? 0.0f : massKg, kinematic ? btVector3(0, 0, 0) : localInertia);
  rb->updateInertiaTensor();
  // The bounciest shape sets the bounce, while friction is the plain mean: 0.2 and 0.6 give 0.4.
  rb->setRestitution(maxBounce);
  rb->setFriction(compoundChildren.empty() ? 0.6f : sumFriction / compoundChildren.size());
  const btTransform t = ToBt(owner) * btTransform(btQuaternion::getIdentity(), ToBt(com));
  rb->setWorldTransform(t);
  rb->setInterpolationWorldTransform(t);
  ApplyGravity();
  RefreshInWorld();
  rb->activate(true);  // new mass or shape: simulate it again
  // Joint frames in Bullet are measured from the centre of mass, so they are out of date once it
  // moves.
  if (comMoved)
    for (HingeImpl* h : hinges) h->pending = true;
}

// The velocities and gathered forces are cleared before the early return, so repeating the current
// state still stops the body.
void BodyImpl::SetKinematic(bool k) {
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->clearForces();
  if (k == kinematic) return;
  kinematic = k;
  int flags = rb->getCollisionFlags();
  if (k) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    // Bullet's plain setActivationState will not leave DISABLE_DEACTIVATION, so the state has to
    // be forced.
    rb->forceActivationState(ACTIVE_TAG);
    rb->activate(true);  // its time at rest starts now, not from before it was frozen
  }
  rb->setCollisionFlags(flags);
  // Mass properties depend on the kinematic flag, and Rebuild returns at once unless dirty is set.
  dirty = true;
  Rebuild();
}

// Force and Acceleration gather until the step; the other two change velocity at once. With f = 6
// on 2 kg, Impulse adds 3 m/s and VelocityChange adds 6.
void BodyImpl::AddForce(const glm::vec3& f, ForceMode mode) {
  if (kinematic || !Finite(f)) return;
  Rebuild();
  WakeForPush(mode);
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: rb->applyCentralForce(ToBt(f * massKg)); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(f)); break;
  }
}

void BodyImpl::AddForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
  if (kinematic || !Finite(f) || !Finite(p)) return;
  Rebuild();
  WakeForPush(mode);
  // Taken after Rebuild, which may move the centre of mass this arm is measured from.
  const btVector3 rel = ToBt(p) - rb->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb->applyForce(ToBt(f), rel); break;
    case ForceMode::Acceleration: rb->applyForce(ToBt(f * massKg), rel); break;
    case ForceMode::Impulse: rb->applyImpulse(ToBt(f), rel); break;
    // Goes through an impulse so that an off-centre push also changes the spin.
    case ForceMode::VelocityChange: rb->applyImpulse(ToBt(f * massKg), rel); break;
  }
}

void BodyImpl::AddTorque(const glm::vec3& t, ForceMode mode) {
  if (kinematic || !Finite(t)) return;
  Rebuild();
  WakeForPush(mode);
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(ToBt(t)); break;
    // Bullet divides torque by inertia, so multiplying by it first makes the result independent of
    // the body's inertia.
    case ForceMode::Acceleration: rb->applyTorque(ToBt(WorldInertiaTimes(t))); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + ToBt(t)); break;
  }
}

void BodyImpl::AddExplosionForce(float force, const glm::vec3& center, float radius, float up, ForceMode mode) {
  if (kinematic || !std::isfinite(force) || !Finite(center) || !std::isfinite(radius) || !std::isfinite(up)) return;
  const glm::vec3 c = worldCenterOfMass();
  const float distance = glm::length(c - center);
  float scale = 1.0f;
  if (radius > 0.0f) {
    if (distance >= radius) return;
    // Force 100 with radius 10 at distance 4 gives a scale of 0.6, so a push of 60. At the radius
    // or beyond the body is not even woken.
    scale = 1.0f - distance / radius;
  }
  // Only the direction uses the lowered centre; the falloff above uses the real one. With up = 1,
  // a body 3 along x from the centre is pushed along (3,1,0).
  glm::vec3 dir = c - (center - glm::vec3(0.0f, up, 0.0f));
  const float len = glm::length(dir);
  // A body right on the lowered centre has no direction to normalise and is pushed straight up.
  dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
  AddForce(dir * (force * scale), mode);
}

}  // namespace physics::bullet
