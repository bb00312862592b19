// The run report's `survival` figures of one game: how many checkpoints the player's car reached.
#pragma once

#include "platform/core/JsonValue.h"

class SurvivalModeManager;

/// {"checkpointsReached": n}
JsonValue SurvivalSection(const SurvivalModeManager& manager);
/// Sets the section from the scene's survival manager (switched off outside the mode, it reports 0);
/// nothing without one.
void ReportSurvival();
