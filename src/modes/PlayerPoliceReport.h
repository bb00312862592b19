// The police patrol's figures in the run report: offenders chosen, caught, let go at the countdown's
// end, and the crashes into traffic that cost cash.
#pragma once

#include "platform/core/JsonValue.h"

class PlayerPoliceModeManager;

JsonValue PlayerPoliceSection(const PlayerPoliceModeManager& manager);
/// Sets the report's "playerPolice" section from `manager`.
void ReportPlayerPolice(const PlayerPoliceModeManager& manager);
/// The same from the scene's manager, when the patrol is being played.
void ReportPlayerPolice();
