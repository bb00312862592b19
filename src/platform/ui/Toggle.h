// An on/off switch: a tap flips it; its check graphic shows while it is on.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

class Toggle : public Component, public PointerHandler {
 public:
  Toggle() = default;
  Toggle(const Toggle& other) : Component(other), interactable(other.interactable), isOn_(other.isOn_) {}

  bool interactable = true;
  /// Shown exactly while on (its object is switched).
  Ref<GameObject> checkmark;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  /// Raises onValueChanged when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnEnable() override { SetIsOnWithoutNotify(isOn_); }
  void OnPointerUp(const PointerData&, bool inside) override;

 private:
  bool isOn_ = false;
};
