// A button: tints its target graphic by state and raises onClick when pressed and released over it.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

class Button : public Component, public PointerHandler {
 public:
  Button() = default;
  Button(const Button& other) : Component(other), interactable(other.interactable), normalColor(other.normalColor),
                                pressedColor(other.pressedColor), disabledColor(other.disabledColor) {}

  bool interactable = true;
  /// The graphic tinted by state; the object's own graphic when null.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
  UiEvent<> onClick;

  bool pressed() const { return pressed_; }
  /// Raises onClick as a tap would (when interactable).
  void Click();
  /// The state tint applied on top of the graphic's own colour.
  Color stateTint() const;

  void OnPointerDown(const PointerData&) override;
  void OnPointerUp(const PointerData&, bool inside) override;

 private:
  bool pressed_ = false;
};
