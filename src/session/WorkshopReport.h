// The run report's `workshop` figures of one game: garage visits, repairs done and the cash they cost.
#pragma once

#include "platform/core/JsonValue.h"

class FreeRoamManagerCar;

JsonValue WorkshopSection(const FreeRoamManagerCar& session);
/// Puts WorkshopSection of the scene's session manager into the run report (nothing without one).
void ReportWorkshop();
