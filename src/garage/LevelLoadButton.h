// A button that leaves the menu for a scene by name: the menu fades out and the scene loads a second
// later (no interstitial on this way).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;

class LevelLoadButton : public Component {
 public:
  Ref<Button> button;  // the button of this object when absent
  std::string sceneName;

  void Start() override;
  void OnLevelButtonClick();

 private:
  bool leaving_ = false;
};
