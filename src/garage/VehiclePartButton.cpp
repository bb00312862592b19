/*
 * Ties one customise button to its tuning slot. Init turns the button on or off by the number of
 * variants the customising manager reports, and a press opens the part-select menu, selects the
 * slot in the manager and has the menu redraw from it.
 */
#include "garage/VehiclePartButton.h"

#include <string>

#include "garage/MainMenuManager.h"
#include "garage/VehiclePartSelectMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace {
// The enum's value is the index into tuningPartNames, so the two must keep the same order.
std::string SlotName(TuningPart slot) { return std::string(tuningPartNames[static_cast<int>(slot)]); }
}  // namespace

void VehiclePartButton::Start() { TakeOwnButton(); }

// Called from both Start and Init, because either may come first; a button already assigned is
// kept.
void VehiclePartButton::TakeOwnButton() {
  if (!button) button = GetComponent<Button>();
}

void VehiclePartButton::Init() {
  TakeOwnButton();
  if (!button) {
    Log::Error("VehiclePartButton: the " + SlotName(buttonType) + " button has no Button");
    return;
  }
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([this] { OnVehiclePartButtonClicked(); });
  const CustomizingManager* customizing = CustomizingManager::Instance();
  // No manager counts as no variants, so the button is off.
  button->interactable = customizing && customizing->VariantCount(buttonType) > 0;
}

void VehiclePartButton::OnVehiclePartButtonClicked() {
  Log::Info("OnVehiclePartButtonClicked");
  CustomizingManager* customizing = CustomizingManager::Instance();
  MainMenuManager* menu = MainMenuManager::Instance();
  if (!customizing || !menu || !vehiclePartSelectMenu) {
    Log::Error("VehiclePartButton: no customising manager, menu or part-select menu; the " + SlotName(buttonType) +
               " stays closed");
    return;
  }
  // A press that reaches a button switched off (a script, a stale state) opens nothing.
  if (customizing->VariantCount(buttonType) <= 0) {
    Log::Warning("VehiclePartButton: the showroom car has no " + SlotName(buttonType) + " variants");
    return;
  }
  menu->EnableView(vehiclePartSelectMenu.get());
  // After the view's own camera point, so this slot's framing wins.
  if (cameraPoint) menu->TweenCamera(cameraPoint->transform());
  // The order matters: UpdateCounter reads the cursor of the slot selected here, and UpdateUI
  // compares the index UpdateCounter has just stored with the fitted one.
  customizing->SelectSlot(buttonType);
  vehiclePartSelectMenu->UpdateCounter(buttonType == TuningPart::tirePart);
  vehiclePartSelectMenu->UpdateUI();
}
