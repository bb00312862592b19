/*
 * Spins the waiting package and turns the player's car touching it into a pickup. The manager does
 * the rest: OnPackagePickedUp hides this object and sets the flag that the trigger tests.
 */
#include "modes/DeliveryPickup.h"

#include "data/PlayerListManager.h"
#include "modes/DeliveryModeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "session/FreeRoamManagerCar.h"

void DeliveryPickup::Start() {
  if (PlayerListManager::Instance() && FreeRoamManagerCar::ActiveMode() != GameMode::Delivery) {
    gameObject()->SetActive(false);
    return;
  }
  // Incremental loops start each one-second turn where the last one ended, and linear easing keeps
  // the speed even, so the endless spin shows no seam.
  if (Transform* visual = transform().Find("Visual"))
    Tween::Rotate(*visual, glm::vec3(0.0f, kSpinDegreesPerSecond, 0.0f), 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
}

void DeliveryPickup::OnTriggerEnter(Collider& other) {
  if (!DeliveryModeManager::IsPlayerBody(other)) return;
  DeliveryModeManager* manager = DeliveryModeManager::Instance();
  // Taken once: the car's other colliders entering in the same step find the package on board.
  if (!manager || manager->isDelivering || !gameObject()->activeInHierarchy()) return;
  Log::Info("Player picked up package: " + other.gameObject()->name());
  manager->OnPackagePickedUp();
}
