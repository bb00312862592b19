/*
 * Puts four ready-made pickups behind resource names. Register only stores a builder per name; the
 * prop is loaded when that builder runs, so a missing prop shows up then and not at registration.
 */
#include "modes/PickupTemplates.h"

#include <string>

#include "modes/Pickup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"

namespace {

// Lifts the trigger clear of the road, so only what drives through it touches it.
constexpr float kLiftMetres = 0.5f;

GameObject* Build(const char* propPath, PickupType type) {
  const auto prop = Resources::Load(propPath);
  GameObject* root = prop ? prop->Build() : nullptr;
  if (!root) return nullptr;  // the load has named the missing prop
  auto* pickup = root->AddComponent<Pickup>();
  pickup->pickupType = type;
  pickup->shouldRotate = true;
  pickup->reInitItself = true;
  // Only stored here; Pickup::Start adds it to wherever the root stands by then, so a spot at
  // height 2 puts the pickup at 2.5.
  pickup->morePosOffset = {0.0f, kLiftMetres, 0.0f};
  // Only this child is hidden on taking, so the root and its Pickup component stay active.
  if (Transform* visual = root->transform().Find("Visual")) {
    pickup->pickupVisual = visual->gameObject();
  } else {
    Log::Error(std::string("PickupTemplates: ") + propPath + " has no Visual; the pickup stays visible when taken");
  }
  return root;
}

}  // namespace

void PickupTemplates::Register() {
  Resources::Register(kHealth, [] { return Build("Props/HealthPickup", PickupType::Health); });
  Resources::Register(kBomb, [] { return Build("Props/BombPickup", PickupType::Bomb); });
  Resources::Register(kCoin, [] { return Build("Props/CoinPickup", PickupType::Coin); });
  Resources::Register(kStar, [] { return Build("Props/StarPickup", PickupType::Star); });
}
