// The engine system that runs the physics world at the fixed step: pushes transforms written by code to
// bodies, steps the world, pulls bodies back to transforms and delivers collision, trigger and
// joint-break callbacks.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

class Collider;
class HingeJoint;
class RigidBody;

class PhysicsSystem : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  /// The engine's system, made on first use.
  static PhysicsSystem& Get();
  /// The engine's system if one exists.
  static PhysicsSystem* Find();

  physics::World& world() { return *world_; }

  void BeforePhysicsStep() override;
  void PhysicsStep(float dt) override;
  void AfterPhysicsStep() override;

  /// Brings the world up to date with the scene (bodies, colliders, joints, transforms) at once.
  void Sync();

  /// Grows whenever a body appears or goes away, so colliders look for their body again.
  void BodiesChanged() { ++bodyEpoch_; }
  uint64_t bodyEpoch() const { return bodyEpoch_; }

  void Register(RigidBody* body);
  void Unregister(RigidBody* body);
  void Register(Collider* collider);
  void Unregister(Collider* collider);
  void Register(HingeJoint* joint);
  void Unregister(HingeJoint* joint);

 private:
  void SyncBodies();
  void SyncColliders();
  void SyncJoints();
  void PullBodies();
  void DeliverEvents();

  std::unique_ptr<physics::World> world_;
  std::vector<RigidBody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<HingeJoint*> joints_;
  uint64_t bodyEpoch_ = 1;
};
