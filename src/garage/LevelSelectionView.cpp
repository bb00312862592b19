/*
 * Init binds whichever of the two buttons exist, then takes the next step at once, handing the
 * load to MainMenuManager.
 */
#include "garage/LevelSelectionView.h"

#include "garage/MainMenuManager.h"
#include "platform/ui/Button.h"

void LevelSelectionView::Init() {
  if (backButton) {
    backButton->onClick.RemoveAllListeners();
    backButton->onClick.AddListener([this] { OnBackButtonClick(); });
  }
  if (nextButton) {
    nextButton->onClick.RemoveAllListeners();
    nextButton->onClick.AddListener([this] { OnNextButtonClick(); });
  }
  OnNextButtonClick();
}

void LevelSelectionView::OnBackButtonClick() {
  MainMenuManager* menu = MainMenuManager::Instance();
  // Back does nothing once the load has begun, so no view opens during the fade.
  if (menu && previousView && !menu->leaving()) menu->EnableView(previousView.get());
}

void LevelSelectionView::FadeOutAndLoadScene() {
  if (MainMenuManager* menu = MainMenuManager::Instance()) menu->BeginLoadScene();
}
