#include "garage/VehicleManageView.h"

#include <string>

#include "data/GameMode.h"
#include "data/GameModeType.h"
#include "data/ModeManager.h"
#include "data/PlayerListManager.h"
#include "garage/MainMenuManager.h"
#include "garage/Spawner.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace {

GameMode ActiveMode() {
  if (ModeManager* modes = ModeManager::Instance()) return modes->ActiveMode();
  PlayerListManager* lists = PlayerListManager::Instance();
  return lists ? lists->activeGameMode : GameMode::FreeRoam;
}

}  // namespace

void VehicleManageView::Init() {
  // Placed again as saved: previews of parts the player tried but did not buy go.
  if (Spawner* showroom = Spawner::Instance()) showroom->SpawnVehicle(true);

  if (customizeButton) customizeButton->interactable = static_cast<bool>(customizationView);
  if (upgradeButton) upgradeButton->interactable = static_cast<bool>(upgradeView);
  if (coloringButton) coloringButton->interactable = coloringView && ActiveMode() != GameMode::PlayerPolice;

  if (!backButton) {
    Log::Error("VehicleManagerView:::backButton reference not set!");
    return;
  }
  const auto bind = [](const Ref<Button>& button, auto handler) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(handler);
  };
  bind(backButton, [this] { OnBackButtonClick(); });
  bind(nextButton, [this] { OnNextButtonClick(); });
  bind(customizeButton, [this] { OnCustomizeButtonClicked(); });
  bind(upgradeButton, [this] { OnUpgradeButtonClicked(); });
  bind(coloringButton, [this] { OnColoringButtonclicked(); });
}

void VehicleManageView::OnBackButtonClick() {
  MainMenuManager* menu = MainMenuManager::Instance();
  if (!menu || !previousView) {
    Log::Error("VehicleManageView: no vehicle selection view to go back to");
    return;
  }
  menu->EnableView(previousView.get());
  previousView->Init();
}

void VehicleManageView::OnNextButtonClick() {
  PlayerListManager* lists = PlayerListManager::Instance();
  Spawner* showroom = Spawner::Instance();
  const int index = showroom ? showroom->playerIndex : (lists ? lists->playerIndex : 0);
  if (lists) {
    if (GenericProfileRef profile = lists->GetGenericProfileByIndex(index)) lists->SaveData(*profile, GameModeType::Car);
  }
  if (!nextView) {
    Log::Error("VehicleManageView: no level selection view to start the game");
    return;
  }
  // The level selection is not shown: initialising it starts the game.
  nextView->Init();
}

void VehicleManageView::OnCustomizeButtonClicked() { Open(customizationView, "tuning parts"); }
void VehicleManageView::OnUpgradeButtonClicked() { Open(upgradeView, "upgrade"); }
void VehicleManageView::OnColoringButtonclicked() { Open(coloringView, "paint"); }

void VehicleManageView::Open(const Ref<MenuViewBase>& view, const char* what) {
  MainMenuManager* menu = MainMenuManager::Instance();
  if (!menu || !view) {
    Log::Error(std::string("VehicleManageView: no ") + what + " view to open");
    return;
  }
  menu->EnableView(view.get());
  view->Init();
}
