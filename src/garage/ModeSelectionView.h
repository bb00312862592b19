// The choice of the game mode: one ModeButton per offered mode. Next goes on to the vehicle selection with
// the mode already chosen; back returns to the main view.
#pragma once

#include "garage/MenuViewBase.h"

class ModeSelectionView : public MenuViewBase {
 public:
  void Start() override { Init(); }
  void Init() override;
  void OnNextButtonClick() override;
  void OnBackButtonClick() override;
};
