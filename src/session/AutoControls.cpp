#include "session/AutoControls.h"

#include "hud/CanvasManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/PlayerManager.h"

void AutoControls::Start() {
  if (!autopilot && !chooseArrows) return;
  const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session || !session->player) {
    Log::Error("AutoControls: no player's car to drive, the game is left waiting");
    return;
  }
  if (autopilot && attachAutopilot) attachAutopilot(*session->player->gameObject());
  if (CanvasManager* hud = CanvasManager::Instance()) hud->OnPlayArrowsClicked();
}
