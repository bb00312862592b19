/*
 * Flips a stored state when the pointer is released inside, and switches the checkmark's object to
 * match.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  if (checkmark) checkmark->SetActive(on);
}

void Toggle::SetIsOn(bool on) {
  // Compared first, because the next call overwrites isOn_.
  bool changed = on != isOn_;
  SetIsOnWithoutNotify(on);
  if (changed) onValueChanged.Invoke(on);
}

void Toggle::OnPointerUp(const PointerData&, bool inside) {
  if (inside && interactable && isActiveAndEnabled()) SetIsOn(!isOn_);
}
