// A full-screen fade of the HUD (the fade-in at the start of a game, the fade-out on leaving): switched
// on, its image runs from one transparency to another in real time, so it plays while the game is paused.
#pragma once

#include "platform/core/Component.h"

class HudFade : public Component {
 public:
  float fromAlpha = 1.0f;
  float toAlpha = 0.0f;
  float seconds = 0.6f;             ///< real seconds
  bool deactivateWhenDone = false;  ///< a fade-in gets out of the way of the HUD once the screen is clear

  void OnEnable() override;
  void Update() override;
  bool done() const { return elapsed_ >= seconds; }

 private:
  void Apply();
  float elapsed_ = 0.0f;
};
