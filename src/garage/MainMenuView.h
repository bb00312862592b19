// The garage's first view: play (on to the mode selection), settings, the daily rewards and achievements
// (hidden until they are in the game) and the way out. Back here asks whether to quit, as the Quit button
// does; a yes ends the game.
#pragma once

#include "garage/MenuViewBase.h"

class MainMenuView : public MenuViewBase {
 public:
  Ref<Button> settingsViewButton;  // may be absent
  Ref<Button> dailyRewardsButton;  // may be absent
  Ref<Button> quitButton;          // may be absent
  /// The small "quit the game?" question over the view, with its two answers.
  Ref<GameObject> quitDialog;
  Ref<Button> quitYesButton, quitNoButton;

  void Start() override { Init(); }

  /// Binds the buttons and restores the last mode played ("lastUsedGameMode", free roam when none).
  void Init() override;
  void OnNextButtonClick() override;
  void OnBackButtonClick() override { AskToQuit(); }
  void OnSettingsButtonClicked();
  void OnDailyRewardsOpenButton();

  /// Shows the quit question; its no (or back again) closes it, its yes quits.
  void AskToQuit();
  void OnQuitConfirmed();
  void OnQuitDenied();
};
