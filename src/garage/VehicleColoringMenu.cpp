/*
 * Sets up the swatch view: its back button first, then the slot buttons registered with the
 * customising manager, so their on or off state matches the car again.
 */
#include "garage/VehicleColoringMenu.h"

#include "garage/CustomizingManager.h"
#include "garage/MainMenuManager.h"
#include "platform/ui/Button.h"

void VehicleColoringMenu::Init() {
  if (backButton) {
    backButton->onClick.RemoveAllListeners();
    backButton->onClick.AddListener([this] { OnBackButtonClick(); });
  }
  if (CustomizingManager* customizing = CustomizingManager::Instance())
    for (const Ref<CustomizingButton>& button : customizing->allVehicleColorPartButtons)
      if (button) button->Init();
}

// Without a menu or a previous view the press does nothing.
void VehicleColoringMenu::OnBackButtonClick() {
  MainMenuManager* menu = MainMenuManager::Instance();
  if (menu && previousView) menu->EnableView(previousView.get());
}
