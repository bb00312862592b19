#include "session/DevCommands.h"

#include <cmath>

#include "platform/core/Log.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

bool DevCommands::DamagePlayer(float fraction) {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  DamageManager* damage = session && session->player ? session->player->damageManager.get() : nullptr;
  if (!damage || !std::isfinite(fraction) || fraction < 0.0f) {
    Log::Error("damage player: no player's car to damage, or not a fraction of 0 or more");
    return false;
  }
  // A plain hit: not weighted by what the car last touched.
  damage->lastCollisionOtherTag.clear();
  damage->AddDamage(static_cast<int>(std::ceil(fraction * damage->maxDamage)));
  return true;
}
