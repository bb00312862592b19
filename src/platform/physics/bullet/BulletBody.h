// One rigid body over Bullet: a btRigidBody whose shape is the compound of its attached colliders, rebuilt
// (centre of mass, inertia, material) whenever they change.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "platform/physics/PhysicsLog.h"
#include "platform/physics/bullet/BulletInternal.h"

namespace physics::bullet {

class BodyImpl final : public Body {
 public:
  BodyImpl(World::Impl* w, const Pose& pose, float kg) : world(w), massKg(std::max(kg, 1e-4f)) {
    record.kind = ObjectRecord::Kind::Body;
    record.body = this;
    record.layerMask = 0;
    btRigidBody::btRigidBodyConstructionInfo info(massKg, nullptr, &empty, btVector3(1, 1, 1) * massKg);
    rb = std::make_unique<btRigidBody>(info);
    rb->setUserPointer(&record);
    rb->setWorldTransform(ToBt(pose));
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    rb->setSleepingThresholds(0.1f, 0.1f);
    world->world.addRigidBody(rb.get());
    Rebuild();
  }
  ~BodyImpl() override {
    world->WakeTouching(rb.get());
    world->world.removeRigidBody(rb.get());
  }

  void SetMass(float kg) override {
    if (!std::isfinite(kg) || kg <= 0.0f) {
      PhysicsLog::Error("Physics: mass must be a positive number; kept " + std::to_string(massKg));
      return;
    }
    massKg = kg;
    dirty = true;
    Rebuild();
  }
  float mass() const override { return massKg; }
  void SetDrag(float d) override {
    linearDrag = std::max(0.0f, std::isfinite(d) ? d : 0.0f);
    rb->setDamping(1.0f - std::exp(-linearDrag), 1.0f - std::exp(-angularDragValue));
  }
  float drag() const override { return linearDrag; }
  void SetAngularDrag(float d) override {
    angularDragValue = std::max(0.0f, std::isfinite(d) ? d : 0.0f);
    rb->setDamping(1.0f - std::exp(-linearDrag), 1.0f - std::exp(-angularDragValue));
  }
  float angularDrag() const override { return angularDragValue; }
  void SetKinematic(bool k) override;
  bool isKinematic() const override { return kinematic; }
  void SetUseGravity(bool g) override {
    gravityOn = g;
    ApplyGravity();
  }
  bool useGravity() const override { return gravityOn; }
  void SetDetectCollisions(bool d) override {
    if (detect == d) return;
    detect = d;
    record.detect = d;
    RefreshInWorld();
  }
  bool detectCollisions() const override { return detect; }

  glm::vec3 velocity() const override { return ToGlm(rb->getLinearVelocity()); }
  void SetVelocity(const glm::vec3& v) override {
    if (kinematic || !Finite(v)) return;
    rb->setLinearVelocity(ToBt(v));
    rb->activate(true);
  }
  glm::vec3 angularVelocity() const override { return ToGlm(rb->getAngularVelocity()); }
  void SetAngularVelocity(const glm::vec3& w) override {
    if (kinematic || !Finite(w)) return;
    rb->setAngularVelocity(ToBt(w));
    rb->activate(true);
  }
  glm::vec3 GetPointVelocity(const glm::vec3& p) const override {
    Refresh();
    return ToGlm(rb->getVelocityInLocalPoint(ToBt(p) - rb->getCenterOfMassPosition()));
  }

  void AddForce(const glm::vec3& f, ForceMode mode) override;
  void AddForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) override;
  void AddTorque(const glm::vec3& t, ForceMode mode) override;
  void AddExplosionForce(float force, const glm::vec3& center, float radius, float up, ForceMode mode) override;

  Pose pose() const override {
    const btTransform& t = rb->getWorldTransform();
    Pose p = ToPose(t);
    p.position -= p.rotation * com;
    return p;
  }
  void SetPose(const Pose& p) override {
    if (!Finite(p.position)) {
      PhysicsLog::Error("Physics: ignored a non-finite body position");
      return;
    }
    btTransform t = ToBt(p) * btTransform(btQuaternion::getIdentity(), ToBt(com));
    rb->setWorldTransform(t);
    rb->setInterpolationWorldTransform(t);
    if (kinematic) {
      rb->setLinearVelocity(btVector3(0, 0, 0));
      rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (frozen) {
      frozen = false;
      ApplyGravity();
    }
    world->world.updateSingleAabb(rb.get());
    rb->activate(true);
  }
  glm::vec3 worldCenterOfMass() const override {
    Refresh();
    return ToGlm(rb->getCenterOfMassPosition());
  }
  void SetCenterOfMass(const glm::vec3& local) override {
    if (!Finite(local)) return;
    comAuto = false;
    comSet = local;
    dirty = true;
    Rebuild();
  }
  void ResetCenterOfMass() override {
    comAuto = true;
    dirty = true;
    Rebuild();
  }
  glm::vec3 centerOfMass() const override {
    Refresh();
    return com;
  }
  glm::vec3 inertiaTensor() const override {
    Refresh();
    return inertia;
  }
  void WakeUp() override { rb->activate(true); }
  // A steady force wakes a sleeping body but does not hold an awake one awake, so a body kept at rest by
  // steady forces (a parked car on its springs) still falls asleep. A kick (impulse, velocity change)
  // restarts its time at rest, so that it is never lost to the island falling asleep in the same step.
  void WakeForPush(ForceMode mode) {
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange || rb->getActivationState() == ISLAND_SLEEPING)
      rb->activate(true);
  }
  bool isSleeping() const override { return rb->getActivationState() == ISLAND_SLEEPING; }
  int shapeCount() const override { return static_cast<int>(children.size()); }

  void Rebuild();
  // Colliders gained or lost since the last step are built in now, so that mass properties read and
  // pushes given before the next step already see them.
  void Refresh() const { const_cast<BodyImpl*>(this)->Rebuild(); }
  void RefreshInWorld() {
    // Re-adding the body drops its broadphase pairs so filters apply from the next step; whatever rested
    // on it wakes to find out whether it still does.
    world->WakeTouching(rb.get());
    world->world.removeRigidBody(rb.get());
    world->world.addRigidBody(rb.get());
    ApplyGravity();  // adding a body gives it the world's gravity
  }
  void ApplyGravity() {
    rb->setGravity(gravityOn && !frozen ? world->world.getGravity() : btVector3(0, 0, 0));
  }
  ShapeImpl* ChildAt(int index) const {
    if (index >= 0 && index < static_cast<int>(compoundChildren.size())) return compoundChildren[index];
    return compoundChildren.empty() ? nullptr : compoundChildren.front();
  }
  glm::vec3 WorldInertiaTimes(const glm::vec3& v) const {
    const glm::quat r = ToGlm(rb->getWorldTransform().getRotation());
    return r * (inertia * (glm::inverse(r) * v));
  }

  World::Impl* world;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ShapeImpl*> children;          // every attached shape, in attach order
  std::vector<ShapeImpl*> compoundChildren;  // the compound's children by child index
  float massKg;
  float linearDrag = 0.0f;
  float angularDragValue = 0.05f;
  bool kinematic = false;
  bool gravityOn = true;
  bool detect = true;
  bool comAuto = true;
  bool frozen = false;
  bool dirty = true;
  glm::vec3 comSet{0.0f};
  glm::vec3 com{0.0f};
  glm::vec3 inertia{1.0f};
  btTransform prevTransform;
  glm::vec3 prevVelocity{0.0f}, prevAngular{0.0f}, prevCom{0.0f};
  std::vector<HingeImpl*> hinges;
  ObjectRecord record;
};


}  // namespace physics::bullet
