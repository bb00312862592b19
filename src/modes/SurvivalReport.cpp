/*
 * Turns the survival manager's checkpoint count into a JSON section and files it in the run
 * statistics.
 */
#include "modes/SurvivalReport.h"

#include "modes/SurvivalModeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/RunStats.h"

JsonValue SurvivalSection(const SurvivalModeManager& manager) {
  return {{"checkpointsReached", manager.checkpointsReached}};
}

void ReportSurvival() {
  // The true argument includes a manager that has switched itself off.
  if (const SurvivalModeManager* manager = FindObjectOfType<SurvivalModeManager>(true))
    RunStats::Set("survival", SurvivalSection(*manager));
}
