/*
 * Respawns the showroom car for the customise menus and moves a cursor through the variants of the
 * selected tuning slot. Init refreshes the car, wheel holders and profile that the other methods
 * read, so it has to run before them. SelectSlot then sets the slot and puts its cursor on the
 * saved variant, and Browse steps that cursor and shows the result on the car. Wheels have a
 * cursor of their own and work through the list of wheel holders, where the other slots use one
 * part holder.
 */
#include "garage/CustomizingManager.h"

#include <algorithm>
#include <string>

#include "data/GenericPlayerProfile.h"
#include "data/PlayerListManager.h"
#include "garage/Spawner.h"
#include "garage/VehiclePartButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "vehicle/CustomizationManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/TuningPartParent.h"
#include "vehicle/VehicleBodyPart.h"
#include "vehicle/WheelConfigurator.h"

namespace {

/// `cursor` brought within 0 … count − 1 (0 for an empty slot).
int Clamped(int cursor, int count) { return count <= 0 ? 0 : std::clamp(cursor, 0, count - 1); }

TuningPartParent* HolderOn(const Ref<PlayerManager>& car, TuningPart slot) {
  if (!car || !car->customizationManager) return nullptr;
  return car->customizationManager->GetTuningPartByType(slot);
}

}  // namespace

void CustomizingManager::Init() {
  Spawner* showroom = Spawner::Instance();
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!showroom || !lists) {
    Log::Error("CustomizingManager: no showroom or vehicle list; there is no car to customise");
    // Clearing these fields lets go of the old car; the buttons below are still bound, against no
    // car.
    currentPlayerManager = nullptr;
    wheelConfigs.clear();
    playerProfile = nullptr;
  } else {
    // Placed again as saved, standing still: a variant previewed and not applied goes with the old car.
    showroom->SpawnVehicle(false);
    GameObject* car = showroom->currentSpawnedVehicle.get();
    currentPlayerManager = car ? car->GetComponent<PlayerManager>() : nullptr;
    wheelConfigs.clear();
    if (currentPlayerManager && currentPlayerManager->customizationManager)
      wheelConfigs = currentPlayerManager->customizationManager->wheelsConfigs;
    playerProfile = lists->GetGenericProfileByIndex(showroom->playerIndex);
  }
  // The holder browsed before belonged to the car just replaced.
  currentTuningPartParent = HolderOn(currentPlayerManager, currentlySelectedTuningPart);
  partsCount = currentTuningPartParent ? currentTuningPartParent->GetPartsCount() : 0;

  // The buttons are bound once the fields point at the new car: each one asks it whether its slot exists.
  for (const Ref<VehiclePartButton>& button : allVehiclePartButtons)
    if (button) button->Init();
  for (const Ref<CustomizingButton>& button : allVehicleColorPartButtons)
    if (button) button->Init();
}

VehicleBodyPart* CustomizingManager::FindBodyComponent() const {
  if (!currentPlayerManager) return nullptr;
  return currentPlayerManager->gameObject()->GetComponentInChildren<VehicleBodyPart>();
}

int CustomizingManager::VariantCount(TuningPart slot) const {
  // Only the first wheel holder is asked, so its count stands for all of them.
  if (slot == TuningPart::tirePart) {
    const Ref<WheelConfigurator>* first = wheelConfigs.empty() ? nullptr : &wheelConfigs.front();
    return first && *first ? (*first)->GetWheelsCount() : 0;
  }
  const TuningPartParent* holder = HolderOn(currentPlayerManager, slot);
  return holder ? holder->GetPartsCount() : 0;
}

void CustomizingManager::SelectSlot(TuningPart slot) {
  currentlySelectedTuningPart = slot;
  // A saved index outside the slot's range opens at the first variant: 5 with 3 variants, or -1
  // for none saved, gives 0.
  const int worn = AppliedIndex(slot);
  // This path leaves the holder and partsCount untouched, so code that reads them must check for
  // the wheels first, as Browse does.
  if (slot == TuningPart::tirePart) {
    const int count = VariantCount(slot);
    currentWheelsIndex = worn >= 0 && worn < count ? worn : 0;
    return;
  }
  currentTuningPartParent = HolderOn(currentPlayerManager, slot);
  partsCount = currentTuningPartParent ? currentTuningPartParent->GetPartsCount() : 0;
  currentPartIndex = worn >= 0 && worn < partsCount ? worn : 0;
}

// Clamps the cursor and stores it, unlike SelectSlot's fallback to the first variant: 5 with 3
// variants becomes 2.
int CustomizingManager::SelectedCursor() {
  if (currentlySelectedTuningPart == TuningPart::tirePart) {
    currentWheelsIndex = Clamped(currentWheelsIndex, VariantCount(TuningPart::tirePart));
    return currentWheelsIndex;
  }
  currentPartIndex = Clamped(currentPartIndex, partsCount);
  return currentPartIndex;
}

void CustomizingManager::Browse(int step) {
  const bool wheels = currentlySelectedTuningPart == TuningPart::tirePart;
  const int count = wheels ? VariantCount(TuningPart::tirePart) : (currentTuningPartParent ? partsCount : 0);
  // An empty slot must leave here, as the remainder below would divide by zero.
  if (count <= 0) {
    Log::Warning(std::string("CustomizingManager: the car has no ") +
                 std::string(tuningPartNames[static_cast<int>(currentlySelectedTuningPart)]) + " variants to browse");
    return;
  }
  // One step round the ring, from a cursor first brought into this slot's range.
  const int next = ((SelectedCursor() + step) % count + count) % count;
  // Adding count before the second remainder keeps a backward step in range, since C++ remainders
  // keep the sign: from 0 of 4, a step of -1 gives -1, then 3.
  if (wheels) {
    currentWheelsIndex = next;
    for (const Ref<WheelConfigurator>& wheel : wheelConfigs)
      if (wheel) wheel->EnableWheelByIndex(next);
  } else {
    currentPartIndex = next;
    currentTuningPartParent->EnablePartByIndex(next);
  }
}

// The slot's enum value indexes tuningPartNames and that name is the profile key, so the enum and
// the names must keep the same order.
int CustomizingManager::AppliedIndex(TuningPart slot) const {
  const PlayerListManager* lists = PlayerListManager::Instance();
  if (!lists) return -1;
  const GenericProfileAttribute* attribute =
      lists->GetAttributeByKey(playerProfile, tuningPartNames[static_cast<int>(slot)]);
  return attribute ? attribute->aIndex : -1;
}
