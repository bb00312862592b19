// Shows the on-screen driving controls once a finger touches the screen; keyboard and gamepad players
// never see them.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class TouchControlsReveal : public Component {
 public:
  /// The controls' root, hidden until the first touch.
  Ref<GameObject> controls;
  void Update() override;
};
