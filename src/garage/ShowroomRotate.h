// A turntable: turns its object about its own up axis, through its own position, at a steady rate in game
// time. The showroom adds it to the car it places when asked to turn it.
#pragma once

#include "platform/core/Component.h"

class ShowroomRotate : public Component {
 public:
  void Update() override;

  /// Degrees per second; negative turns the other way.
  float rotateSpeed() const { return rotateSpeed_; }
  /// A slower stage than the garage's, such as the renderer's showcase.
  void SetRotateSpeed(float degreesPerSecond) { rotateSpeed_ = degreesPerSecond; }

 private:
  float rotateSpeed_ = 135.0f;  // degrees per second
};
