// A light that flickers on its own for a while: every 0.1 s of game time it takes a random intensity from
// 0 to 3, and 5 s after it started the flicker removes itself (the light keeps its last intensity).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Light;

class BlueLightFlicker : public Component {
 public:
  static constexpr double kEverySeconds = 0.1;
  static constexpr double kLifeSeconds = 5.0;
  static constexpr float kMaxIntensity = 3.0f;

  void Start() override;

 private:
  Ref<Light> light_;
};
