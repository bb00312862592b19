// A showroom turntable: turns its object about the world's up axis at a steady rate, the car on show
// with it.
#pragma once

#include "platform/core/Component.h"

class Turntable : public Component {
 public:
  float degreesPerSecond = 20.0f;  // game time; negative turns the other way

  void Update() override;
};
