// A game asked for on the command line (--play MODE --car N): the menu scene's managers choose that mode
// and car as the garage would, and the gameplay scene loads at once, without the garage being shown.
// It is played once: a return to the menu afterwards shows the garage.
#pragma once

#include "platform/core/Component.h"

class DirectPlay : public Component {
 public:
  static constexpr int kGameplaySceneIndex = 2;

  void Start() override;
};
