// A delivery location: the drop zone marked on the road at one of the city's pickup spots. Only the current
// destination is active; the player's car delivers the package on board by driving into it.
#pragma once

#include "platform/core/Component.h"

class Collider;

class DeliveryLocation : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};
