// On each swinging panel of a car: the hinge the damage model gives it when it comes loose, and how many
// hits it holds before that.
#pragma once

#include <glm/glm.hpp>

#include "content/vehicles/VehicleModel.h"
#include "platform/core/Component.h"

/// How the panel hinges and how sturdy it is. Plain data: it does nothing by itself.
class PanelHinge : public Component {
 public:
  VehiclePanelKind bodyPart = VehiclePanelKind::LeftDoor;
  glm::vec3 axis{1.0f, 0.0f, 0.0f};  // panel-local
  glm::vec3 anchor{0.0f};            // panel-local; the panel's origin is its hinge line
  float lowerLimit = 0.0f;           // degrees
  float upperLimit = 90.0f;
  int hitTreshold = 0;  // hits before it comes loose; 0 leaves it to the car's role
};
