// The hub of an owned vehicle: it leads to the upgrades, the tuning parts and the paint, and its next
// button saves the vehicle and starts the game through the level selection.
#pragma once

#include "garage/MenuViewBase.h"
#include "platform/core/Object.h"

class Button;

class VehicleManageView : public MenuViewBase {
 public:
  Ref<Button> customizeButton;
  Ref<Button> upgradeButton;
  Ref<Button> coloringButton;
  Ref<MenuViewBase> customizationView;  // tuning parts and wheels; absent until the garage has them
  Ref<MenuViewBase> upgradeView;
  Ref<MenuViewBase> coloringView;       // paint; absent until the garage has it

  /// Puts the chosen vehicle back on the turntable as saved and binds the buttons. A button whose view is
  /// absent is off; the paint is off in the player-police mode.
  void Init() override;
  /// Back to the vehicle selection, refreshed.
  void OnBackButtonClick() override;
  /// Saves the chosen vehicle's profile, then initialises the level selection (which starts the game).
  void OnNextButtonClick() override;
  void OnCustomizeButtonClicked();
  void OnUpgradeButtonClicked();
  void OnColoringButtonclicked();

 private:
};
