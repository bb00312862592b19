/*
 * Assembles the delivery mode from two props, loading both before any object is created so that a
 * missing prop leaves nothing half-built in the scene. The manager is made first, then given a
 * template that builds locations on demand and the pickup component of the one package built right
 * away.
 */
#include "modes/DeliverySetup.h"

#include <memory>

#include "modes/DeliveryLocation.h"
#include "modes/DeliveryModeManager.h"
#include "modes/DeliveryPickup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"

namespace {

constexpr const char* kPackageProp = "Props/DeliveryPackage";
constexpr const char* kLocationProp = "Props/DeliveryLocation";

}  // namespace

DeliveryModeManager* BuildDeliveryMode() {
  const auto packageProp = Resources::Load(kPackageProp);
  const auto locationProp = Resources::Load(kLocationProp);
  if (!packageProp || !locationProp) {
    Log::Error("BuildDeliveryMode: the delivery props are missing: no delivery mode in this scene");
    return nullptr;
  }
  auto* manager = GameObject::Create("DeliveryModeManager")->AddComponent<DeliveryModeManager>();
  // The lambda keeps its own copy of the prop handle, so locations can still be built after this
  // function has returned.
  manager->deliveryLocationTemplate = std::make_shared<const Template>("DeliveryLocation", [locationProp] {
    GameObject* root = locationProp->Build();
    if (root) root->AddComponent<DeliveryLocation>();
    return root;
  });
  GameObject* package = packageProp->Build();
  if (!package) return manager;  // the prop has logged why; the manager waits for a package
  package->SetName("DeliveryPackage");
  manager->currentDeliveryPickup = package->AddComponent<DeliveryPickup>();
  return manager;
}
