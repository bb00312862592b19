// C (or the gamepad's Y) cycles the chase camera through three distances and heights. Sits beside the
// VehicleCamera it sets.
#pragma once

#include "platform/core/Component.h"

class CameraPresets : public Component {
 public:
  struct Preset {
    float distance, height;  // metres behind and above the car's camera target
  };
  Preset presets[3] = {{6.5f, 2.2f}, {10.0f, 3.6f}, {3.8f, 1.4f}};
  int current = 0;
  void Start() override;
  void Update() override;

 private:
  void Apply();
};
