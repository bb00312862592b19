// The delivery mode's package lying in the street: a parcel crate that turns slowly over an orange ring.
// The player's car takes it by driving through its trigger; everything else passes through it.
#pragma once

#include "platform/core/Component.h"

class Collider;

class DeliveryPickup : public Component {
 public:
  static constexpr float kSpinDegreesPerSecond = 60.0f;

  /// Outside the delivery mode the package switches itself off.
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};
