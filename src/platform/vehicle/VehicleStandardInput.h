// The player's controls to the car: the virtual axes "Horizontal" (steering) and "Vertical" (throttle
// forward, brake and then reverse backwards), the handbrake key, and "Nitro" for whoever boosts.
// Switched off it lets go of the steering and the pedals.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/input/Input.h"

class VehicleController;

class VehicleStandardInput : public Component {
 public:
  VehicleStandardInput() = default;
  VehicleStandardInput(const VehicleStandardInput& other)
      : Component(other),
        steerAxis(other.steerAxis),
        throttleAxis(other.throttleAxis),
        handbrakeAxis(other.handbrakeAxis),
        nitroAxis(other.nitroAxis),
        handbrakeKey(other.handbrakeKey),
        reverseBelowSpeed(other.reverseBelowSpeed) {}

  void Update() override;
  void OnDisable() override;

  std::string steerAxis = "Horizontal";
  std::string throttleAxis = "Vertical";
  std::string handbrakeAxis = "Handbrake";  ///< an on-screen handbrake button, when there is one
  std::string nitroAxis = "Nitro";
  KeyCode handbrakeKey = KeyCode::Space;
  /// Below this forward speed (m/s) pulling back reverses; above it, it brakes.
  float reverseBelowSpeed = 1.0f;

  /// 0..1 as read this frame; the nitro component decides what to do with it.
  float nitroInput = 0.0f;

 private:
  VehicleController* Controller() const;
};
