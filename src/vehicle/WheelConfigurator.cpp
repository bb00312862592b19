/*
 * Shows one wheel variant and hides the rest. The requested index is checked and stored, the
 * variants take the layer of the car's role and are switched off, then the stored one is switched
 * on and scaled. The role is read during the call, so a role set later reaches the wheels only
 * through another call.
 */
#include "vehicle/WheelConfigurator.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "vehicle/PlayerManager.h"

namespace {

/// The layer the car's wheels take in its role, or -1 to keep theirs.
int RoleLayer(const PlayerManager* car) {
  if (!car) return -1;
  switch (car->activeType) {
    case VariantType::Player:
    case VariantType::Showroom: return Layers::NameToLayer("BodyPlayer");
    case VariantType::Ai: return Layers::NameToLayer("BodyAi");
    case VariantType::PoliceAi: return -1;
  }
  return -1;
}

}  // namespace

void WheelConfigurator::EnableWheelByIndex(int index) {
  if (index < 0 || index >= GetWheelsCount() || !wheelsList[static_cast<size_t>(index)]) {
    Log::Error("WheelConfigurator: " + gameObject()->name() + " has no wheel " + std::to_string(index) + " (it has " +
               std::to_string(GetWheelsCount()) + "); the first is shown");
    // With an empty list or a null first entry, index 0 finds nothing either, and no wheel is
    // shown.
    index = 0;
  }
  currentWheelIndex = index;
  const int layer = RoleLayer(GetComponentInParent<PlayerManager>());
  for (const Ref<GameObject>& wheel : wheelsList) {
    if (!wheel) continue;
    if (layer >= 0) {
      wheel->SetLayer(layer);
      for (Transform* child : wheel->transform().children()) child->gameObject()->SetLayer(layer);
    }
    wheel->SetActive(false);
  }
  if (GameObject* shown = shownWheel()) {
    shown->SetActive(true);
    shown->transform().SetLocalScale(newScale);
  }
}

GameObject* WheelConfigurator::shownWheel() const {
  if (currentWheelIndex < 0 || currentWheelIndex >= GetWheelsCount()) return nullptr;
  return wheelsList[static_cast<size_t>(currentWheelIndex)].get();
}

void WheelConfigurator::OnClone(const CloneMap& map) {
  // Without the remap, the copied references would still name the source's wheels, and the clone
  // would switch those.
  for (auto& wheel : wheelsList) wheel = map.Remap(wheel);
}
