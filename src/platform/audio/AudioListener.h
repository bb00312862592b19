// The ears of the scene: put it on the active camera's object. The newest enabled listener hears.
#pragma once

#include "platform/core/Component.h"

class AudioListener : public Component {
 public:
  float volume = 1.0f;  // master volume 0..1

  void OnEnable() override;
  void OnDisable() override;
};
