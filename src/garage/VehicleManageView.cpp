/*
 * Routes the player from the chosen vehicle to its upgrade, tuning and paint views, or on into the
 * game. Init places the car, sets which buttons are live and then binds them. The three sub-views
 * and the way back go through SwitchTo, while the next button saves and initialises its view
 * directly.
 */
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

// The mode manager decides; the list manager's mode stands in when there is none, and free roam
// when both are absent.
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

  // The buttons' on or off state is already set here, but without a back button none of the
  // handlers below is bound.
  if (!backButton) {
    Log::Error("VehicleManagerView:::backButton reference not set!");
    return;
  }
  RebindButton(backButton, [this] { OnBackButtonClick(); });
  RebindButton(nextButton, [this] { OnNextButtonClick(); });
  RebindButton(customizeButton, [this] { OnCustomizeButtonClicked(); });
  RebindButton(upgradeButton, [this] { OnUpgradeButtonClicked(); });
  RebindButton(coloringButton, [this] { OnColoringButtonclicked(); });
}

void VehicleManageView::OnBackButtonClick() {
  SwitchTo(previousView.get(), true);
}

void VehicleManageView::OnNextButtonClick() {
  PlayerListManager* lists = PlayerListManager::Instance();
  Spawner* showroom = Spawner::Instance();
  // The showroom's index wins, as that is the car on the turntable: with 3 there and 1 in the list
  // manager, profile 3 is saved. This comes before the view check and before the game starts, so
  // the save happens even if there is no next view.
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

void VehicleManageView::OnCustomizeButtonClicked() { SwitchTo(customizationView.get(), true); }
void VehicleManageView::OnUpgradeButtonClicked() { SwitchTo(upgradeView.get(), true); }
void VehicleManageView::OnColoringButtonclicked() { SwitchTo(coloringView.get(), true); }
