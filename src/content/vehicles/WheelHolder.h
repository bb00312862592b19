// On each wheel holder of a car: its corner and the wheel's size.
#pragma once

#include "platform/core/Component.h"

/// The corner (0 front left, 1 front right, 2 rear left, 3 rear right) and the wheel's size in metres; its
/// direct children are the wheel variants. Plain data.
class WheelHolder : public Component {
 public:
  int tirePosition = 0;
  float radius = 0.34f;
  float width = 0.24f;
};
