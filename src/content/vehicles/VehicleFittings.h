// What a car carries besides its shape: the mesh damage of its body and panels, its sound and tire
// effects, the particle systems of its effect children (sparks, smoke, fire, the two boost flames), the
// police light bar's lights and siren source, and the health bar over the car. Everything is configured
// and left quiet: no particle emits, no voice plays and no light shines until the game's components ask
// for them, so a street full of parked cars costs no more than their meshes.
#pragma once

#include "content/vehicles/VehicleModel.h"
#include "platform/core/GameObject.h"

namespace VehicleFittings {
/// Adds the fittings to a car whose hierarchy, rigid body and vehicle controller are built.
void Fit(GameObject& root, const VehicleModel& model);
}  // namespace VehicleFittings
