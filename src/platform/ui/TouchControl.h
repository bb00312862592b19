// On-screen driving controls feeding the virtual axes: a held button (left and right arrows, the pedals,
// the nitro) and the steering wheel. Every control adds its value to its axis through the touch source,
// so two controls on one axis (gas and brake pedals on "Vertical") combine.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"

class TouchControl : public Component, public PointerHandler {
 public:
  TouchControl() = default;
  TouchControl(const TouchControl& other) : Component(other), axis(other.axis) {}

  /// "Horizontal", "Vertical", "Nitro" or "Handbrake".
  std::string axis = "Horizontal";
  /// What this control adds to its axis now.
  virtual float AxisValue() const = 0;
  /// Advances animations (a wheel springing back) by real seconds; called at the input step.
  virtual void Tick(float /*unscaledDeltaTime*/) {}
  /// Lets go, as when the finger leaves the screen.
  virtual void Release() = 0;

  void OnEnable() override;
  void OnDisable() override;
};

/// Adds `value` to its axis while held: the arrows (-1 / 1 on "Horizontal"), gas (1) and brake (-1) on
/// "Vertical", nitro (1 on "Nitro").
class TouchAxisButton : public TouchControl {
 public:
  TouchAxisButton() = default;
  TouchAxisButton(const TouchAxisButton& other) : TouchControl(other), value(other.value) {}
  float value = 1.0f;
  bool held() const { return held_; }
  float AxisValue() const override { return held_ ? value : 0.0f; }
  void Release() override { held_ = false; }
  void OnPointerDown(const PointerData&) override { held_ = true; }
  void OnPointerUp(const PointerData&, bool) override { held_ = false; }

 private:
  bool held_ = false;
};

/// A wheel turned by dragging round its centre. Turned fully to the right (maxAngle degrees clockwise)
/// it gives 1, to the left -1; let go, it springs back to the middle at returnSpeed degrees per second.
/// Its object turns with it.
class SteeringWheel : public TouchControl {
 public:
  SteeringWheel() = default;
  SteeringWheel(const SteeringWheel& other)
      : TouchControl(other), maxAngle(other.maxAngle), returnSpeed(other.returnSpeed) {}
  float maxAngle = 200.0f;
  float returnSpeed = 500.0f;
  /// Degrees turned clockwise (negative: anticlockwise).
  float angle() const { return angle_; }
  bool held() const { return held_; }

  float AxisValue() const override;
  void Tick(float dt) override;
  void Release() override { held_ = false; }
  void OnPointerDown(const PointerData& p) override;
  void OnPointerDrag(const PointerData& p) override;
  void OnPointerUp(const PointerData&, bool) override { held_ = false; }

 private:
  void Apply();
  float angle_ = 0.0f;
  float lastPointerAngle_ = 0.0f;
  bool held_ = false;
};
