// The run report's "pickups" section: how many pickups of each kind the player took this game.
#pragma once

#include "platform/core/JsonValue.h"

class FreeRoamManagerCar;

/// {"health": n, "bomb": n, "coin": n, "star": n}, summed over the session's placed pickups.
JsonValue PickupsSection(const FreeRoamManagerCar& session);
/// Sets the section from the scene's session manager, when there is one.
void ReportPickups();
