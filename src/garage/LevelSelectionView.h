// The last step of the menu's chain: initialising it starts the game (fade-out, an interstitial, the
// gameplay scene a second later), whether or not it is ever shown.
#pragma once

#include "garage/MenuViewBase.h"

class LevelSelectionView : public MenuViewBase {
 public:
  void Init() override;
  void OnNextButtonClick() override { FadeOutAndLoadScene(); }
  void OnBackButtonClick() override;
  void FadeOutAndLoadScene();
};
