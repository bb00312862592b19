// The tuning slots' variants of a car model: three or four each for the front and rear bumpers, the hood,
// the spoiler and the roof, drawn in the car's frame and carried by the panel or the body they sit on. The
// first of each is what every car wears from new; a bare variant ("none") has no mesh at all.
#pragma once

#include "content/vehicles/VehicleModel.h"
#include "content/vehicles/VehicleShape.h"

/// Fills `model.slots`; the panels must be built (the variants ride on them). `spoilerBase` is where the
/// spoilers sit on the trunk, in the car's frame.
void BuildTuningVariants(VehicleModel& model, const VehicleShape& car, const VehiclePose& spoilerBase);
