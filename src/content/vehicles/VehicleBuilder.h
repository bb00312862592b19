// Builds a car's object hierarchy from its shared model: body, glass, panels with their hinges, tuning
// holders with their variants, wheel holders, lights, camera target, the rigid body and vehicle controller,
// and the fittings (mesh damage, sound, tire effects, effect particles, light-bar lights, health bar).
#pragma once

#include <memory>

#include "content/vehicles/VehicleModel.h"
#include "platform/core/GameObject.h"

class VehicleBuilder {
 public:
  /// A new car named after the model, every mesh and material shared with the model. The first variant
  /// of every slot and wheel is shown. The car is quiet: its sound is off and no effect plays, so parked
  /// scenery built this way costs only its meshes and bodies.
  static GameObject* Build(const std::shared_ptr<const VehicleModel>& model, Transform* parent = nullptr);
};
