/*
 * Polls for the first touch, then activates the controls' root and leaves it on.
 */
#include "hud/TouchControlsReveal.h"

#include "platform/core/GameObject.h"
#include "platform/input/Pointers.h"

void TouchControlsReveal::Update() {
  if (!controls || controls->activeSelf() || !Pointers::touchSeen()) return;
  controls->SetActive(true);
}
