// The showroom's turntable: turns the car on show about its own up axis, through its own position, at a
// steady rate in game time. The showroom adds it to the car it places when asked to turn it.
#pragma once

#include "platform/core/Component.h"

class ShowroomRotate : public Component {
 public:
  void Update() override;

  /// Degrees per second.
  float rotateSpeed() const { return rotateSpeed_; }

 private:
  float rotateSpeed_ = 135.0f;  // degrees per second
};
