#include "ai/VehicleChaseInput.h"

#include "minimap/Blip.h"
#include "minimap/Minimap.h"
#include "platform/core/Log.h"
#include "platform/graphics/Renderer.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/VehicleBodyPart.h"

void VehicleChaseInput::Start() {
  botName = gameObject()->name();
  useNavigator = true;
  // The driving itself (the riding agent, the path every step) is still to come.
  if (isTest) GetTarget();
  started_ = true;
}

void VehicleChaseInput::FixedUpdate() {}

void VehicleChaseInput::GetTarget() {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session) return;
  currentTarget = session->player ? session->player->gameObject() : nullptr;
  currentSubTarget = nullptr;
}

void VehicleChaseInput::SetRedundant() {
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance())
    if (GameObject* point = session->FarthestAiSpawnPointAsDestination()) currentTarget = point;
  StartRoutine(MarkRedundantLater());
}

Routine VehicleChaseInput::MarkRedundantLater() {
  co_await WaitForSeconds(kRedundantDelaySeconds);
  isRedundant = true;
}

void VehicleChaseInput::DriveBackForAWhile() {
  throttleBack = true;
  StartRoutine(StopBack());
}

Routine VehicleChaseInput::StopBack() {
  co_await WaitForSeconds(kReverseSeconds);
  currentThrottleBackTime = 0.0f;
  throttleBack = false;
}

void VehicleChaseInput::Update() {
  if (!body) {
    playerManager = GetComponent<PlayerManager>();
    if (auto* part = gameObject()->GetComponentInChildren<VehicleBodyPart>(true))
      body = part->gameObject()->GetComponent<MeshRenderer>();
  }
  if (!isRedundant || removed_) return;
  if (body && body->isVisible()) return;
  Log::Info("PoliceBOT: HASTA LA VISTA BABY! I'LL BE BACK!");
  RemoveCarAndBlip();
}

void VehicleChaseInput::ImmediatelyReduntant() {
  isRedundant = true;
  if (!removed_) RemoveCarAndBlip();
}

void VehicleChaseInput::RemoveCarAndBlip() {
  removed_ = true;
  GameObject* car = transform().root()->gameObject();
  if (Minimap* map = Minimap::Instance()) {
    for (auto it = map->blips.rbegin(); it != map->blips.rend(); ++it) {
      Blip* blip = it->get();
      if (blip && blip->policeCar.get() == car) {
        map->Unregister(blip);
        Destroy(blip->gameObject());
        break;
      }
    }
  }
  Destroy(car);
}
