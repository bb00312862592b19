/*
 * Adds up the takings counted by each placed pickup, kind by kind, and hands the totals to the run
 * statistics.
 */
#include "modes/PickupReport.h"

#include "modes/Pickup.h"
#include "platform/core/GameObject.h"
#include "platform/core/RunStats.h"
#include "session/FreeRoamManagerCar.h"

JsonValue PickupsSection(const FreeRoamManagerCar& session) {
  // The enum values 0 to 3 serve as indexes, so a new kind needs a longer array and its own entry
  // in the result.
  int taken[4] = {0, 0, 0, 0};  // by PickupType
  for (const Ref<GameObject>& object : session.pickups)
    if (const Pickup* pickup = object ? object->GetComponent<Pickup>() : nullptr)
      taken[static_cast<int>(pickup->pickupType)] += pickup->timesTaken;
  return {{"health", taken[static_cast<int>(PickupType::Health)]},
          {"bomb", taken[static_cast<int>(PickupType::Bomb)]},
          {"coin", taken[static_cast<int>(PickupType::Coin)]},
          {"star", taken[static_cast<int>(PickupType::Star)]}};
}

void ReportPickups() {
  if (const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) RunStats::Set("pickups", PickupsSection(*session));
}
