/*
 * Turns the command line's request into a mode and a car, then loads the gameplay scene; without a
 * request, Start only readies the menu visit.
 */
#include "garage/DirectPlay.h"

#include <string>

#include "data/ModeManager.h"
#include "data/PlayerListManager.h"
#include "data/RecordFields.h"
#include "garage/MainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/PlayerPrefs.h"
#include "session/Options.h"

void DirectPlay::Start() {
  MainMenuManager::BeginMenuVisit();
  Options played = Options::Current();
  const std::string asked = played.play;
  played.play.clear();
  // Stored back before the checks below, so a request that fails is also used up and a later Start
  // finds none.
  Options::SetCurrent(played);
  if (asked.empty()) return;

  ModeManager* modes = ModeManager::Instance();
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!modes || !lists) {
    Log::Error("DirectPlay: the menu's managers are missing, nothing can be played");
    return;
  }
  GameMode mode = static_cast<GameMode>(PlayerPrefs::GetInt("lastUsedGameMode", 0));
  if (auto named = EnumFromName<GameMode>(asked)) {
    mode = *named;
  } else {
    // An unknown name doesn't stop the game: the last used mode is played.
    Log::Error("DirectPlay: no mode called " + asked);
  }
  modes->SetActiveModeIndex(mode);
  lists->playerIndex = played.car >= 0 ? played.car : PlayerPrefs::GetInt("lastUsedCarIndex", 0);
  lists->ResetPlayerIndexIfInvalid();
  Log::Info("DirectPlay: " + EnumToName(lists->activeGameMode) + " with car " + std::to_string(lists->playerIndex));
  SceneManager::LoadScene(kGameplaySceneIndex);
}
