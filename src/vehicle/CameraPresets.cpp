/*
 * Writes the current preset to the camera at start and after each step of the index.
 */
#include "vehicle/CameraPresets.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/vehicle/VehicleCamera.h"

void CameraPresets::Start() { Apply(); }

void CameraPresets::Update() {
  if (!Input::GetKeyDown(KeyCode::C)) return;
  // Wraps at the preset count: 0, 1, 2, 0.
  current = (current + 1) % 3;
  Apply();
}

void CameraPresets::Apply() {
  if (auto* cam = GetComponent<VehicleCamera>()) {
    cam->distance = presets[current].distance;
    cam->height = presets[current].height;
  }
}
