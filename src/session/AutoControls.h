// For a game nobody plays by hand: under the autopilot (--autopilot) it puts the autopilot at the wheel of
// the player's car and makes the controls choice, so the countdown starts; in a headless run with neither
// autopilot nor script it makes the arrows choice at once, so every timed headless game ends. It also puts
// the drive figures on the player's car for the run report.
#pragma once

#include <functional>

#include "platform/core/Component.h"

class GameObject;

class AutoControls : public Component {
 public:
  bool autopilot = false;    // drive the player's car
  bool chooseArrows = false; // make the controls choice without a driver
  /// Puts the autopilot on the car (the scene knows the city it drives in).
  std::function<void(GameObject& car)> attachAutopilot;

  void Start() override;
  /// After the session manager has made the player's car and the HUD has wired its buttons.
  int ExecutionPriority() const override { return 10; }
};
