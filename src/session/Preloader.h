// Opens the game from the first scene: waits its delay, then loads the next scene by build index.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class Preloader : public Component {
 public:
  float delay = 0.0f;  // seconds of game time, set in the first scene

  void Start() override;

 private:
  Routine LoadNext();
};
