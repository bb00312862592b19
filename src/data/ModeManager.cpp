/*
 * Holds the chosen game mode and passes it on to the PlayerListManager. A mode change copies the
 * matching settings, stores the choice, rebuilds the vehicle list and then spawns the vehicle, in
 * that order.
 */
#include "data/ModeManager.h"

#include "data/PlayerListManager.h"
#include "data/ShowroomSeam.h"
#include "session/Options.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/sdk/PlayerPrefs.h"

namespace {
constexpr int menuSceneIndex = 1;
}

void ModeManager::Awake() {
  // Only the instance that registers is detached from its parent and kept across scene loads; a
  // refused one destroys its own game object.
  if (RegisterPersistent(this)) {
    transform().SetParent(nullptr);
    DontDestroyOnLoad(gameObject());
    Log::Info("OK");
  } else {
    Log::Info("DESTROY");
    Destroy(gameObject());
  }
}

void ModeManager::Update() {
  // A testing shortcut of the menu, for developers only (--dev); in a game it would swap the mode under the
  // running session.
  if (Options::Current().developmentKeys && Input::GetKeyDown(KeyCode::M) &&
      SceneManager::activeSceneIndex() == menuSceneIndex)
    SetActiveModeIndex(GameMode::FreeRoam);
}

void ModeManager::SetActiveModeIndex(GameMode gameMode) {
  PlayerListManager* lists = PlayerListManager::Instance();
  bool found = false;
  for (const ModeSettings& settings : modeSettings) {
    if (settings.gameMode != gameMode) continue;
    found = true;
    activeGameMode = gameMode;
    activePlayerType = settings.playerType;
    // Without a PlayerListManager only this object's own mode and vehicle kind change.
    if (lists) {
      lists->activeGameMode = gameMode;
      lists->activeModeSettings = settings;
      lists->activeModeIndex = static_cast<int>(gameMode);
    }
  }
  if (!found) Log::Error("ModeManager: no settings for mode " + EnumToName(gameMode));
  // Stored as the enum's number, so Survival is saved as 2; renumbering GameMode would change what
  // saved values mean.
  PlayerPrefs::SetInt("lastUsedGameMode", static_cast<int>(gameMode));
  // Uses the activePlayerType set in the loop above, so it must follow it.
  RefreshActivePlayerList();
  ShowroomSeam::SpawnVehicle(true);
}

void ModeManager::RefreshActivePlayerList() {
  if (PlayerListManager* lists = PlayerListManager::Instance()) lists->RefreshActiveProfileList(activePlayerType);
}
