/*
 * Turns a press and release into a click: the press is remembered only while interactable, and the
 * release clears it before calling Click.
 */
#include "platform/ui/Button.h"

void Button::Click() {
  if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

Color Button::stateTint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerData&) { pressed_ = interactable; }

void Button::OnPointerUp(const PointerData&, bool inside) {
  bool wasPressed = pressed_;
  pressed_ = false;
  if (wasPressed && inside) Click();
}
