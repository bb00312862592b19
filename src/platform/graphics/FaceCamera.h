// Keeps a flat thing (the health bar over a car, a sign) turned square to the main camera, so it reads
// the same from every side. Costs nothing while its object is switched off.
#pragma once

#include "platform/core/Component.h"

class FaceCamera : public Component {
 public:
  void LateUpdate() override;
};
