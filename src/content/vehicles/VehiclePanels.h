// The swinging panels of a car model: both doors, the hood, the trunk (lid, hatch, tailgate or cargo doors
// by body style) and both bumpers, each with the hinge it gets when it comes loose.
#pragma once

#include "content/vehicles/VehicleModel.h"
#include "content/vehicles/VehicleShape.h"

/// Fills `model.panels`; returns where the spoiler variants sit on the trunk, in the car's frame.
VehiclePose BuildPanels(VehicleModel& model, const VehicleShape& car);
