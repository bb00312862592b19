/*
 * Starts a game from one small panel: it steps through the enabled modes and the active list's
 * cars, shows both names and loads the gameplay scene. The choice lives in ModeManager and
 * PlayerListManager, so a step writes there and then calls Refresh to read the texts back. Start
 * takes the first choice from the command line or PlayerPrefs, and plays at once when the command
 * line asked for a game.
 */
#include "garage/QuickStartPanel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/ModeManager.h"
#include "data/RecordFields.h"
#include "data/PlayerListManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Text.h"
#include "session/Options.h"

namespace {

int CarCount() {
  const PlayerListManager* lists = PlayerListManager::Instance();
  return lists ? static_cast<int>(lists->activeProfiles.size()) : 0;
}

// Duplicates are dropped because StepMode finds its place by searching for the mode: in a list A,
// B, A, C it would find the first A each time, and stepping forward would never reach C.
std::vector<GameMode> EnabledModes() {
  std::vector<GameMode> modes;
  if (const ModeManager* manager = ModeManager::Instance())
    for (const ModeSettings& settings : manager->modeSettings)
      if (settings.isEnabled && std::find(modes.begin(), modes.end(), settings.gameMode) == modes.end())
        modes.push_back(settings.gameMode);
  return modes;
}

}  // namespace

void QuickStartPanel::Start() {
  ModeManager* modes = ModeManager::Instance();
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!modes || !lists) {
    Log::Error("QuickStartPanel: the menu's managers are missing, nothing can be played");
    return;
  }
  Time::SetTimeScale(1.0f);
  const Options& options = Options::Current();
  const bool fromCommandLine = !options.play.empty();
  GameMode mode = static_cast<GameMode>(PlayerPrefs::GetInt("lastUsedGameMode", 0));
  if (fromCommandLine) {
    if (auto named = EnumFromName<GameMode>(options.play)) {
      mode = *named;
    } else {
      Log::Error("QuickStartPanel: no mode called " + options.play);
    }
  }
  modes->SetActiveModeIndex(mode);
  // The command line's car counts only when a mode was asked for too and the number is not
  // negative; otherwise the last used index applies, or 0. The mode is set before the index is
  // checked, the order StepMode keeps as well.
  lists->playerIndex = fromCommandLine && options.car >= 0 ? options.car : PlayerPrefs::GetInt("lastUsedCarIndex", 0);
  lists->ResetPlayerIndexIfInvalid();

  if (previousModeButton) previousModeButton->onClick.AddListener([this] { StepMode(-1); });
  if (nextModeButton) nextModeButton->onClick.AddListener([this] { StepMode(1); });
  if (previousCarButton) previousCarButton->onClick.AddListener([this] { StepCar(-1); });
  if (nextCarButton) nextCarButton->onClick.AddListener([this] { StepCar(1); });
  if (playButton) playButton->onClick.AddListener([this] { Play(); });
  if (quitButton) quitButton->onClick.AddListener([] { Application::Quit(); });
  // The menu's first panel has nowhere to go back to: back shows the way out instead of taking it.
  if (auto* scope = GetComponent<FocusScope>()) {
    scope->onBack.RemoveAllListeners();
    scope->onBack.AddListener([this] {
      if (quitButton) UiSystem::Get().focus().SetFocus(quitButton.get());
    });
  }
  Refresh();

  if (fromCommandLine) {
    // The game asked for is played once: returning to the menu afterwards shows the panel.
    Options played = options;
    played.play.clear();
    Options::SetCurrent(played);
    Play();
  }
}

void QuickStartPanel::StepMode(int step) {
  ModeManager* manager = ModeManager::Instance();
  const std::vector<GameMode> modes = EnabledModes();
  if (!manager || modes.empty()) return;
  const auto at = std::find(modes.begin(), modes.end(), manager->activeGameMode);
  const int count = static_cast<int>(modes.size());
  const int index = at == modes.end() ? 0 : static_cast<int>(at - modes.begin());
  // An active mode that is not in the list counts as index 0. In C++ a negative remainder stays
  // negative, so count is added before the second %: with 4 modes, stepping back from 0 gives -1,
  // then 3, the last mode.
  manager->SetActiveModeIndex(modes[static_cast<size_t>(((index + step) % count + count) % count)]);
  if (PlayerListManager* lists = PlayerListManager::Instance()) lists->ResetPlayerIndexIfInvalid();
  Refresh();
}

void QuickStartPanel::StepCar(int step) {
  PlayerListManager* lists = PlayerListManager::Instance();
  const int count = CarCount();
  // An empty list must stop here, as the remainder below would divide by zero.
  if (!lists || count == 0) return;
  lists->playerIndex = ((lists->playerIndex + step) % count + count) % count;
  Refresh();
}

void QuickStartPanel::Play() {
  // leaving_ is not cleared again here, so a second press during the load does nothing. Without a
  // car the panel simply stays, also after a start from the command line.
  if (leaving_ || CarCount() == 0) return;
  leaving_ = true;
  if (const PlayerListManager* lists = PlayerListManager::Instance())
    Log::Info("QuickStart: " + EnumToName(lists->activeGameMode) + " with car " + std::to_string(lists->playerIndex));
  SceneManager::LoadScene(kGameplaySceneIndex);
}

void QuickStartPanel::Refresh() {
  const PlayerListManager* lists = PlayerListManager::Instance();
  if (!lists) return;
  if (modeText) {
    std::string name = EnumToName(lists->activeGameMode);
    // A name in the mode's settings takes precedence over the enum's own.
    if (!lists->activeModeSettings.modeName.empty()) name = lists->activeModeSettings.modeName;
    modeText->SetText(name);
  }
  if (carText) {
    const PlayerList_Cars* cars = lists->ActiveCarList();
    const int index = lists->playerIndex;
    // A missing list or an index outside it shows "-" instead of reading past the end.
    std::string name = cars && index >= 0 && index < static_cast<int>(cars->cars.size())
                           ? cars->cars[static_cast<size_t>(index)].templateName
                           : std::string("-");
    std::replace(name.begin(), name.end(), '_', ' ');  // "Compact_Pico" reads "Compact Pico"
    carText->SetText(name);
  }
}
