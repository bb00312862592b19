// On every wheel holder of a car: once the car is badly damaged each collision wears the tire, and a worn
// tire comes off — a copy of the wheel flies away, the wheel goes invisible and the corner sags.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Collider;
class Collision;
class DamageManager;
class PlayerManager;
class RigidBody;
class VehicleController;
class WheelCollider;

class DetachableTire : public Component {
 public:
  enum class TirePosition { FL = 0, FR = 1, RL = 2, RR = 3 };

  Ref<PlayerManager> playerManager;
  Ref<Collider> colliderForImpactEvents;  // optional; moved to the car's layer
  Ref<WheelCollider> wheelCollider;       // the physics wheel of this corner
  float initialWheelRadius = 0.34f;
  TirePosition tirePosition = TirePosition::FL;
  int totalHealth = 100;
  int looseHealth = 1;
  bool detached = false;
  Ref<VehicleController> driveController;
  Ref<DamageManager> damageManager;
  Ref<GameObject> instantiatedTire;
  Ref<RigidBody> instantiatedTireRigidBody;

  static constexpr int kWearPerCollision = 3;
  static constexpr float kSaggedRadius = 0.75f;  // share of the intact radius left on a bare corner
  static constexpr double kFlyingTireLife = 5.0;

  void OnDestroy() override;
  void OnClone(const CloneMap& map) override;

  /// Gathers the car's parts, listens to its collisions and puts the wheel on the car's layer.
  void Init();
  /// The wear handler, for every collision of the car.
  void OnImpactCollider(const Collision& collision);
  void UpdateHealth(int amount);
  /// Throws the wheel off (once); `destroyAfter` removes the flying copy a while later.
  void Detach(bool destroyAfter);
  /// Puts the wheel back with full wear.
  void ReAttach();
  /// The wheel the car shows: the first active child of the holder.
  GameObject* VisibleWheel() const;

 private:
  uint64_t collisionSubscription_ = 0;
  Ref<VehicleController> listenedTo_;
  Ref<GameObject> hiddenWheel_;  // the wheel switched off by Detach
};
