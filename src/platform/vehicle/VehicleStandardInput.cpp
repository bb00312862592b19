/*
 * Each frame the pedal axis is sorted by its sign and the car's signed speed into throttle or
 * brake, then written with steering and handbrake to the controller found among the parents.
 * Disabling the component zeroes those same inputs.
 */
#include "platform/vehicle/VehicleStandardInput.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleController.h"

VehicleController* VehicleStandardInput::Controller() const { return GetComponentInParent<VehicleController>(); }

void VehicleStandardInput::Update() {
  VehicleController* c = Controller();
  if (!c) return;
  const float steer = std::clamp(Input::GetAxis(steerAxis), -1.0f, 1.0f);
  const float pedal = std::clamp(Input::GetAxis(throttleAxis), -1.0f, 1.0f);
  const float speed = c->speed();
  float throttle = 0.0f, brake = 0.0f;
  if (pedal > 0.0f) {
    // Forward while rolling backwards fast is a brake first.
    if (speed < -reverseBelowSpeed) brake = pedal;
    else throttle = pedal;
  } else if (pedal < 0.0f) {
    // With the default threshold of 1 m/s, a pedal of -0.8 at 5 m/s becomes brake 0.8, while at
    // 0.5 m/s it stays -0.8 as reverse throttle.
    if (speed > reverseBelowSpeed) brake = -pedal;
    else throttle = pedal;
  }
  c->steerInput = steer;
  c->throttleInput = throttle;
  c->brakeInput = brake;
  c->handbrakeInput = Input::GetKey(handbrakeKey) ? 1.0f : std::clamp(Input::GetAxis(handbrakeAxis), 0.0f, 1.0f);
  nitroInput = Input::GetKey(KeyCode::LeftShift) ? 1.0f : std::clamp(Input::GetAxis(nitroAxis), 0.0f, 1.0f);
}

void VehicleStandardInput::OnDisable() {
  if (VehicleController* c = Controller()) {
    c->steerInput = 0.0f;
    c->throttleInput = 0.0f;
    c->brakeInput = 0.0f;
    c->handbrakeInput = 0.0f;
  }
  nitroInput = 0.0f;
}
