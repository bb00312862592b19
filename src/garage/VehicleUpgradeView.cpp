#include "garage/VehicleUpgradeView.h"

#include "data/PlayerListManager.h"
#include "data/ShowroomSeam.h"
#include "garage/MainMenuManager.h"
#include "garage/UpgradeManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

void VehicleUpgradeView::Init() {
  if (backButton) {
    backButton->onClick.RemoveAllListeners();
    backButton->onClick.AddListener([this] { OnBackButtonClick(); });
  }
  // The car stands still while it is being upgraded.
  ShowroomSeam::SpawnVehicle(false);

  UpgradeManager* upgrades = UpgradeManager::Instance();
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!upgrades || !lists) {
    Log::Error("VehicleUpgradeView: no upgrade manager or vehicle list; the bars stay as they are");
    return;
  }
  const int index = ShowroomSeam::PlayerIndex().value_or(lists->playerIndex);
  // Null for an empty list or an index outside it (logged by the list manager): the bars then sell nothing.
  upgrades->playerProfile = lists->GetGenericProfileByIndex(index);
  upgrades->InitUpgradeBars();
}

void VehicleUpgradeView::OnBackButtonClick() {
  MainMenuManager* menu = MainMenuManager::Instance();
  if (!menu) return;
  // The management view normally; a view opened without its link goes back where the player came from.
  MenuViewBase* back = previousView ? previousView.get() : menu->previousView.get();
  if (!back || back == this) {
    Log::Error("VehicleUpgradeView: nothing to go back to; the main view opens");
    if (menu->allMenuViews.empty()) return;
    back = menu->allMenuViews[MainMenuManager::kMainView].get();
    if (!back) return;
  }
  menu->EnableView(back);
  back->Init();
}
