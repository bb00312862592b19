/*
 * Gathers the session manager's running workshop counters into one JSON object, with the figures
 * as they stand when it is called.
 */
#include "session/WorkshopReport.h"

#include "platform/core/RunStats.h"
#include "session/FreeRoamManagerCar.h"

JsonValue WorkshopSection(const FreeRoamManagerCar& session) {
  return {{"visits", session.workshopVisits}, {"repairs", session.workshopRepairs}, {"cost", session.workshopCost}};
}

void ReportWorkshop() {
  if (const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) RunStats::Set("workshop", WorkshopSection(*session));
}
