// On a car's root: the model the car was built from, for the game's vehicle components to read.
#pragma once

#include <memory>

#include "content/vehicles/VehicleModel.h"
#include "platform/core/Component.h"

/// The model the car was built from (its spec holds the driving values). Plain data: it does nothing.
class VehicleInfo : public Component {
 public:
  std::shared_ptr<const VehicleModel> model;
  const VehicleSpec& spec() const { return model->spec; }
};
