// Until the part selection lands: the customising manager's placement of the car and its body look-up,
// enough for the paint menus. The part selection's own CustomizingManager.cpp replaces this file.
#include "data/PlayerListManager.h"
#include "garage/CustomizingManager.h"
#include "garage/Spawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "vehicle/CustomizationManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/VehicleBodyPart.h"

void CustomizingManager::Init() {
  Spawner* showroom = Spawner::Instance();
  if (!showroom) {
    Log::Error("CustomizingManager: no showroom to place the vehicle");
    return;
  }
  showroom->SpawnVehicle(false);
  GameObject* car = showroom->currentSpawnedVehicle.get();
  currentPlayerManager = car ? car->GetComponent<PlayerManager>() : nullptr;
  wheelConfigs.clear();
  if (currentPlayerManager && currentPlayerManager->customizationManager)
    wheelConfigs = currentPlayerManager->customizationManager->wheelsConfigs;
  PlayerListManager* lists = PlayerListManager::Instance();
  playerProfile = lists ? lists->GetGenericProfileByIndex(showroom->playerIndex) : nullptr;
  // After the pointers: a button asks the new car whether its slot can be painted.
  for (const Ref<CustomizingButton>& button : allVehicleColorPartButtons)
    if (button) button->Init();
}

VehicleBodyPart* CustomizingManager::FindBodyComponent() const {
  return currentPlayerManager ? currentPlayerManager->gameObject()->GetComponentInChildren<VehicleBodyPart>() : nullptr;
}
