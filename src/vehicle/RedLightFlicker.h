// A light that takes a new random intensity (0 to 3) whenever it is asked to.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Light;

class RedLightFlicker : public Component {
 public:
  static constexpr float kMaxIntensity = 3.0f;

  void Start() override;
  void ChangeIntensity();

 private:
  Ref<Light> light_;
};
