// The trigger of one survival checkpoint, on the direct child of the checkpoint's root. The player's car
// driving in is paid, gets a small repair and some nitro, and the checkpoint moves to another spot. Only
// the checkpoint shown now can be reached, and only once: a car touches the trigger with several colliders
// in the same physics step, and each of them enters.
#pragma once

#include "platform/core/Component.h"

class Collider;

class Checkpoint : public Component {
 public:
  static constexpr float kRepairShare = 0.1f;  // of the car's maxDamage, removed per checkpoint
  static constexpr float kNitroBoost = 0.5f;   // added to the tank (0..1)

  /// Switches itself off outside the survival mode (when the catalogue's manager is there to say so).
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  /// The repair a checkpoint gives: a tenth of the maximum damage off, and every panel and tire back, for
  /// the car in the player's role that `other` belongs to; nothing for any other car.
  void OnHealthFromCheckpoint(Collider& other);

 private:
  double reachedAtStep_ = -1.0;  // the physics step's time of the last reach
};
