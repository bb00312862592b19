// Plain data that a car template carries for the game's vehicle components to read: which car model it
// is, how each panel hinges, which tuning slot a holder is, and each wheel's place. They do nothing by
// themselves.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "content/vehicles/VehicleModel.h"
#include "platform/core/Component.h"

/// On the root: the model the car was built from (its spec holds the driving values).
class VehicleInfo : public Component {
 public:
  std::shared_ptr<const VehicleModel> model;
  const VehicleSpec& spec() const { return model->spec; }
};

/// On each swinging panel: the hinge it gets when it comes loose.
class PanelHinge : public Component {
 public:
  VehiclePanelKind bodyPart = VehiclePanelKind::LeftDoor;
  glm::vec3 axis{1.0f, 0.0f, 0.0f};  // panel-local
  glm::vec3 anchor{0.0f};            // panel-local; the panel's origin is its hinge line
  float lowerLimit = 0.0f;           // degrees
  float upperLimit = 90.0f;
};

/// On each tuning holder: the slot it fills (numbered as the game's tuning parts: 0 front bumper, 1 rear
/// bumper, 2 hood, 3 spoiler, 4 roof, 5 tires, 6 body). Its direct children are the variants.
class TuningSlot : public Component {
 public:
  int tuningPart = 0;
};

/// On each wheel holder: the corner (0 front left, 1 front right, 2 rear left, 3 rear right) and the wheel's
/// size; its direct children are the wheel variants.
class WheelHolder : public Component {
 public:
  int tirePosition = 0;
  float radius = 0.34f;
  float width = 0.24f;
};
