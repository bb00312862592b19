/*
 * Binds the mode view's two buttons and moves along the menu's chain. ModeButton also calls
 * OnNextButtonClick directly, after setting the mode, so the choice is in place before the view
 * changes.
 */
#include "garage/ModeSelectionView.h"

#include "data/ModeManager.h"
#include "garage/MainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

void ModeSelectionView::Init() {
  if (!backButton || !nextButton) {
    Log::Error("ModeSelectionView: the back and next buttons are both needed");
    return;
  }
  backButton->onClick.RemoveAllListeners();
  backButton->onClick.AddListener([this] { OnBackButtonClick(); });
  nextButton->onClick.RemoveAllListeners();
  nextButton->onClick.AddListener([this] { OnNextButtonClick(); });
}

void ModeSelectionView::OnNextButtonClick() {
  // Refreshed before the switch, because SwitchTo runs the next view's Init.
  if (ModeManager* modes = ModeManager::Instance()) modes->RefreshActivePlayerList();
  SwitchTo(nextView.get(), true);
}

void ModeSelectionView::OnBackButtonClick() {
  MainMenuManager* menu = MainMenuManager::Instance();
  if (menu && previousView) menu->EnableView(previousView.get());
}
