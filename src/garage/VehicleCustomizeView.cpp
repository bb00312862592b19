/*
 * Binds the back button and passes the setup on to the part-select menu.
 */
#include "garage/VehicleCustomizeView.h"

#include "garage/MainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

void VehicleCustomizeView::Init() {
  // Done before the menu check, so the player can still go back when the slots stay unbound.
  if (backButton) {
    backButton->onClick.RemoveAllListeners();
    backButton->onClick.AddListener([this] { OnBackButtonClicked(); });
  }
  if (!vehiclePartSelectMenu) {
    Log::Error("VehicleCustomizeView: no part-select menu; the slots stay unbound");
    return;
  }
  vehiclePartSelectMenu->Init();
}

void VehicleCustomizeView::OnBackButtonClicked() {
  SwitchTo(previousView.get(), false);
}
