// The run report's `session` section: which game was played and how it went, from the session manager's
// record. Written when the report is collected and again as the gameplay scene ends, so a game left for
// the menu still reports.
#pragma once

#include "platform/core/JsonValue.h"

class FreeRoamManagerCar;

JsonValue SessionSection(const FreeRoamManagerCar& session);
/// Puts SessionSection of the scene's session manager into the run report (nothing without one).
void ReportSession();
