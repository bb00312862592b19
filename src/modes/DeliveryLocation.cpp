#include "modes/DeliveryLocation.h"

#include "modes/DeliveryModeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

void DeliveryLocation::OnTriggerEnter(Collider& other) {
  if (!DeliveryModeManager::IsPlayerBody(other)) return;
  DeliveryModeManager* manager = DeliveryModeManager::Instance();
  // Only the destination of a package on board pays: not a location whose package was wrecked on the way
  // (it stays up until the next package retires it), and not twice when several of the car's colliders
  // enter in one step.
  if (!manager || !manager->isDelivering || manager->currentDeliveryLocation.get() != gameObject()) return;
  Log::Info("Player delivered package: " + other.gameObject()->name());
  manager->OnPackageDelivered();
  gameObject()->SetActive(false);
}
