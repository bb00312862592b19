/*
 * Binds the back button, then hands the rest of the setup to the customising manager.
 */
#include "garage/VehicleColorMenu.h"

#include "garage/CustomizingManager.h"
#include "garage/MainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

void VehicleColorMenu::Init() {
  if (backButton) {
    // Init can run again on the same button; without clearing first, one press would call the
    // handler once per Init.
    backButton->onClick.RemoveAllListeners();
    backButton->onClick.AddListener([this] { OnBackButtonClick(); });
  }
  if (CustomizingManager* customizing = CustomizingManager::Instance())
    customizing->Init();
  else
    Log::Error("VehicleColorMenu: no CustomizingManager, nothing to paint");
}

void VehicleColorMenu::OnBackButtonClick() {
  MainMenuManager* menu = MainMenuManager::Instance();
  if (menu && previousView) menu->EnableView(previousView.get());
}
