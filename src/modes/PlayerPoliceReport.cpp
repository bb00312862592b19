#include "modes/PlayerPoliceReport.h"

#include "modes/PlayerPoliceModeManager.h"
#include "platform/core/RunStats.h"

JsonValue PlayerPoliceSection(const PlayerPoliceModeManager& m) {
  return {{"picked", m.picked}, {"caught", m.caught}, {"timedOut", m.timedOut}, {"penalties", m.penalties}};
}

void ReportPlayerPolice(const PlayerPoliceModeManager& manager) {
  RunStats::Set("playerPolice", PlayerPoliceSection(manager));
}

void ReportPlayerPolice() {
  // Instance finds active managers only: in the other modes the manager has switched itself off.
  if (const PlayerPoliceModeManager* manager = PlayerPoliceModeManager::Instance()) ReportPlayerPolice(*manager);
}
