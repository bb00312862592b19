// A body panel of a car that can come off (a door, the hood, the trunk, a bumper): it counts the hits the
// panel takes, turns them into damage and lets the panel go, onto its hinge when it has one, or off.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Collider;
class Collision;
class DamageManager;
class MeshCollider;
class PlayerManager;
class RigidBody;
class VehicleController;

class DetachablePart : public Component {
 public:
  Ref<PlayerManager> playerManager;
  Ref<GameObject> thisPanel;
  Ref<RigidBody> rb;  // added when the panel falls off
  Ref<GameObject> initialParent;
  glm::vec3 initialLocalPos{0.0f};
  glm::quat initialLocalRot{1.0f, 0.0f, 0.0f, 0.0f};
  bool detached = false;  // hinged or off
  float drag = 0.0f;
  float angularDrag = 0.05f;
  Ref<VehicleController> driveController;
  Ref<MeshCollider> meshCollider;
  Ref<DamageManager> damageManager;
  bool impacted = false;  // in the hit cooldown
  int hitTreshold = 0;    // 0: the first hit chooses (1 for the player's car, 0 for computer cars)
  int currentHitCount = 0;

  /// Seconds after a counted hit during which further hits are only counted.
  static constexpr double kImpactCooldown = 0.85;
  /// m/s: a contact whose two sides meet slower than this is a touch, not a hit on the player's car.
  static constexpr float kLightTouchSpeed = 2.0f;
  /// Seconds a loose panel lies in the street before it is switched off.
  static constexpr double kSwitchOffAfter = 5.0;

  void OnDestroy() override;
  void OnClone(const CloneMap& map) override;

  /// Records the rest pose, puts the panel on its car's layer, gives it a convex collider and listens to
  /// the car's collisions. Called by the damage model when the car gets its role.
  void Init();
  /// The hit handler, for every collision of the car.
  void OnImpactCollider(const Collision& collision);
  /// Hinges the panel, or lets it fall when it has no hinge. Once: a detached panel stays as it is.
  void Detach();
  /// Puts the panel back at its rest pose (nothing when it is in place).
  void Reattach();
  /// Drops the panel from the car into the street; it is switched off a while later unless repaired.
  void LetGo();

 private:
  void Subscribe();
  /// Whether a begun contact is a hit at all: a touch is not.
  static bool IsStrike(const Collision& collision);
  /// Counts a hit from a contact with `other` and, out of the cooldown, runs its consequences.
  void CountHit(GameObject* other, bool playersCar);
  /// At the end of a cooldown: the contact that started it still scraping counts again.
  void ScrapeOn(bool playersCar);
  int RoleLayer() const;

  uint64_t collisionSubscription_ = 0;
  Ref<VehicleController> listenedTo_;
  Ref<Collider> scrapedOn_;  // what the strike that started the cooldown touched
  uint64_t cooldownTimer_ = 0;
  uint64_t switchOffTimer_ = 0;
};
