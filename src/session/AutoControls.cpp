/*
 * Equips the player's car once at scene start: drive figures first, whatever the flags say, then a
 * driver and the HUD's arrows choice when they ask for it.
 */
#include "session/AutoControls.h"

#include "hud/CanvasManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "session/DriveStats.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/PlayerManager.h"

void AutoControls::Start() {
  const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  GameObject* car = session && session->player ? session->player->gameObject() : nullptr;
  // Before the early return, so a game played by hand gets figures too.
  if (car && !car->GetComponent<DriveStats>()) car->AddComponent<DriveStats>();
  if (!autopilot && !chooseArrows) return;
  if (!car) {
    Log::Error("AutoControls: no player's car to drive, the game is left waiting");
    return;
  }
  if (autopilot && attachAutopilot) attachAutopilot(*car);
  if (CanvasManager* hud = CanvasManager::Instance()) hud->OnPlayArrowsClicked();
}
