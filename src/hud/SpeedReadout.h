// The speed readout of the HUD: "87 km/h" in the corner of the screen, from the car's signed speed.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Text;
class VehicleController;

class SpeedReadout : public Component {
 public:
  Ref<VehicleController> car;
  Ref<Text> text;
  void LateUpdate() override;

 private:
  int shown_ = -1;  // km/h on show; the text is set only when it changes
};
