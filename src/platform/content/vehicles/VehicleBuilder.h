// Builds a car's object hierarchy from its shared model: body, glass, panels with their hinges, tuning
// holders with their variants, wheel holders, lights, camera target, health-bar anchor and effect anchors.
#pragma once

#include <memory>

#include "platform/content/vehicles/VehicleModel.h"
#include "platform/core/GameObject.h"

class VehicleBuilder {
 public:
  /// A new car named after the model, every mesh and material shared with the model. The first variant
  /// of every slot and wheel is shown.
  static GameObject* Build(const std::shared_ptr<const VehicleModel>& model, Transform* parent = nullptr);
};
