/*
 * Decides for one paint slot whether its button is live, and on a press hands that slot to the
 * customising manager and opens the swatches. Init reads two sources: the car on the turntable for
 * a surface to paint, and for hood, spoiler and roof also the variant index in the player's
 * profile. So the showroom car has to be placed before Init runs. The press handler leaves the
 * chosen slot and its holder in the manager, which the buttons share.
 */
#include "garage/VehicleColorPartButton.h"

#include <string>

#include "data/PlayerListManager.h"
#include "data/RecordFields.h"
#include "garage/MainMenuManager.h"
#include "garage/Spawner.h"
#include "garage/VehicleColoringMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/graphics/Renderer.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "vehicle/CustomizationManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/TuningPartParent.h"
#include "vehicle/VehicleBodyPart.h"

namespace {

/// The car on the turntable now: the showroom's own handle is set as soon as it places a car, whichever
/// order the customising manager updates its fields in.
GameObject* ShowroomCar() {
  // The manager's own handle is used just when there is no showroom or its turntable is empty;
  // with neither, the result is null and callers treat the slot as unpaintable.
  if (Spawner* showroom = Spawner::Instance())
    if (showroom->currentSpawnedVehicle) return showroom->currentSpawnedVehicle.get();
  CustomizingManager* customizing = CustomizingManager::Instance();
  return customizing && customizing->currentPlayerManager ? customizing->currentPlayerManager->gameObject() : nullptr;
}

// The body needs a VehicleBodyPart somewhere below the car. Any other slot is followed from the
// car's PlayerManager to its customisation manager, the slot's holder and the enabled variant; a
// missing link anywhere gives false.
bool HasSomethingToPaint(TuningPart slot) {
  GameObject* car = ShowroomCar();
  if (!car) return false;
  if (slot == TuningPart::bodyPart) return car->GetComponentInChildren<VehicleBodyPart>() != nullptr;
  const auto* pm = car->GetComponent<PlayerManager>();
  const TuningPartParent* holder =
      pm && pm->customizationManager ? pm->customizationManager->GetTuningPartByType(slot) : nullptr;
  // The variant the car wears must have a surface: a bare one (no part fitted) has none.
  const GameObject* worn = holder ? holder->GetEnabledPart() : nullptr;
  return worn && worn->GetComponent<MeshRenderer>();
}

/// Hood, spoiler and roof wear nothing to paint on their first variant.
bool FirstVariantIsBare(TuningPart slot) {
  return slot == TuningPart::hoodPart || slot == TuningPart::spoilerPart || slot == TuningPart::roofPart;
}

}  // namespace

std::string VehicleColorPartButton::SlotTerm(TuningPart slot) {
  switch (slot) {
    case TuningPart::bumperFrontPart: return "FRONT_BUMPER";
    case TuningPart::bumperRearPart: return "REAR_BUMPER";
    case TuningPart::hoodPart: return "HOOD_AIR_INTAKE";
    case TuningPart::spoilerPart: return "SPOILER";
    case TuningPart::roofPart: return "ROOF_AIR_INTAKE";
    case TuningPart::tirePart: return "TIRES";
    case TuningPart::bodyPart: return {};
  }
  return {};
}

// The empty term stands for the body, so a new slot without a term in SlotTerm would be shown as
// "BODY".
std::string VehicleColorPartButton::SlotName(TuningPart slot) {
  const std::string term = SlotTerm(slot);
  return term.empty() ? std::string(kBodyName) : Localization::Get(term);
}

void VehicleColorPartButton::Init() {
  if (!button) button = GetComponent<Button>();
  if (!button) {
    Log::Error("VehicleColorPartButton: " + gameObject()->name() + " has no button");
    return;
  }
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([this] { OnVehicleColorPartClicked(); });
  // Switched on again before the checks, because an earlier Init for another car may have left it
  // off.
  button->interactable = true;

  if (!HasSomethingToPaint(buttonType)) {
    Log::Info("VehicleColorPartButton: the car has no " + EnumToName(buttonType) + " to paint");
    button->interactable = false;
    return;
  }
  // Bumpers, tires and body are settled by the surface check alone and stay on. The other three go
  // on to the profile's index.
  if (!FirstVariantIsBare(buttonType)) return;
  PlayerListManager* lists = PlayerListManager::Instance();
  const GenericProfileRef profile = lists ? lists->GetGenericProfileByPlayerIndex() : nullptr;
  const GenericProfileAttribute* slot = profile ? lists->GetAttributeByKey(profile, EnumToName(buttonType)) : nullptr;
  if (!slot) {
    button->interactable = false;
    return;
  }
  // A copy: later changes to the profile do not show here until the next Init.
  partValues = *slot;
  // Index 0 is the first variant, so a hood at 0 is off and one at 2 stays on, whatever variant
  // the car is wearing at the moment.
  if (partValues.aIndex == 0) button->interactable = false;
}

void VehicleColorPartButton::OnVehicleColorPartClicked() {
  Log::Info("OnVehicleColorPartClicked");
  CustomizingManager* customizing = CustomizingManager::Instance();
  MainMenuManager* menu = MainMenuManager::Instance();
  if (!customizing || !menu || !vehicleColoringMenu) {
    Log::Error("VehicleColorPartButton: no customising manager, menu or swatch view");
    return;
  }
  customizing->currentlySelectedTuningPart = buttonType;
  // Cleared first, so the body, or a car without a customisation manager, does not keep the holder
  // of the slot chosen before.
  customizing->currentTuningPartParentToColor = nullptr;
  if (buttonType != TuningPart::bodyPart) {
    const PlayerManager* pm = customizing->currentPlayerManager.get();
    if (pm && pm->customizationManager)
      customizing->currentTuningPartParentToColor = pm->customizationManager->GetTuningPartByType(buttonType);
  }
  menu->EnableView(vehicleColoringMenu.get());
  // After the view opens: its own camera point would otherwise fly the camera away from the slot.
  if (cameraPoint) menu->TweenCamera(cameraPoint->transform());
  vehicleColoringMenu->Init();
  // Written on each press, since one swatch view serves whichever slot was chosen.
  if (vehicleColoringMenu->partNameText) vehicleColoringMenu->partNameText->SetText(SlotName(buttonType));
}
