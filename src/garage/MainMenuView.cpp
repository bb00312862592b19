/*
 * Binds the first view's buttons and puts the stored game mode back in force. Play follows the
 * nextView link through the base class's SwitchTo, while settings and the daily rewards are
 * fetched by their fixed position in the manager's allMenuViews and shown through EnableView. The
 * quit question is an object switched on and off over the view, and only its yes ends the
 * application. Binding replaces earlier listeners, so Init can run more than once without a click
 * acting twice.
 */
#include "garage/MainMenuView.h"

#include <algorithm>
#include <functional>
#include <string>

#include "data/GameMode.h"
#include "data/ModeManager.h"
#include "garage/MainMenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "session/LaterFeature.h"

namespace {

// Null when there is no menu or its list is too short (position 10 needs at least 11 entries), so
// a caller can simply do nothing; an unset entry comes back as null too.
MenuViewBase* ViewAt(int position) {
  MainMenuManager* menu = MainMenuManager::Instance();
  if (!menu || position >= static_cast<int>(menu->allMenuViews.size())) return nullptr;
  return menu->allMenuViews[static_cast<size_t>(position)].get();
}

}  // namespace

void MainMenuView::Init() {
  RebindButton(nextButton, [this] { OnNextButtonClick(); });
  RebindButton(dailyRewardsButton, [this] { OnDailyRewardsOpenButton(); });
  RebindButton(settingsViewButton, [this] { OnSettingsButtonClicked(); });
  RebindButton(quitButton, [this] { AskToQuit(); });
  RebindButton(quitYesButton, [this] { OnQuitConfirmed(); });
  RebindButton(quitNoButton, [this] { OnQuitDenied(); });

  ModeManager* modes = ModeManager::Instance();
  if (!modes) {
    Log::Error("MainMenuView: no ModeManager, the last mode cannot be restored");
    return;
  }
  modes->RefreshActivePlayerList();
  // A stored mode that is not offered (no such mode, or one switched off since) would leave the player
  // in a mode without a button to see it by.
  const int stored = PlayerPrefs::GetInt("lastUsedGameMode", static_cast<int>(GameMode::FreeRoam));
  const bool offered = std::any_of(modes->modeSettings.begin(), modes->modeSettings.end(), [stored](const ModeSettings& m) {
    return m.isEnabled && static_cast<int>(m.gameMode) == stored;
  });
  // Only a real change of mode is logged: a stored free roam that is not offered ends in free roam
  // anyway.
  if (!offered && stored != static_cast<int>(GameMode::FreeRoam))
    Log::Error("MainMenuView: the stored mode " + std::to_string(stored) + " is not offered, free roam it is");
  modes->SetActiveModeIndex(offered ? static_cast<GameMode>(stored) : GameMode::FreeRoam);
}

void MainMenuView::OnNextButtonClick() {
  LaterFeature::Skip("ReviewPromptManager.CheckList", "the review prompt");
  SwitchTo(nextView.get(), true);
}

void MainMenuView::OnSettingsButtonClicked() {
  MainMenuManager* menu = MainMenuManager::Instance();
  MenuViewBase* settings = ViewAt(MainMenuManager::kSettingsView);
  if (!menu || !settings) return;
  settings->Init();
  menu->EnableView(settings);
}

void MainMenuView::OnDailyRewardsOpenButton() {
  MainMenuManager* menu = MainMenuManager::Instance();
  MenuViewBase* rewards = ViewAt(MainMenuManager::kDailyRewardsView);
  if (!menu || !rewards) return;
  menu->EnableView(rewards);  // not initialised again: it binds its back button once
}

void MainMenuView::AskToQuit() {
  if (quitDialog) quitDialog->SetActive(true);
}

void MainMenuView::OnQuitConfirmed() {
  Log::Info("MainMenuView: quit");
  Application::Quit();
}

void MainMenuView::OnQuitDenied() {
  if (quitDialog) quitDialog->SetActive(false);
}
