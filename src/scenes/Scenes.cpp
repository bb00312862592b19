#include "scenes/Scenes.h"

#include "ai/Autopilot.h"
#include "content/GameContent.h"
#include "minimap/MinimapReport.h"
#include "platform/core/GameObject.h"
#include "platform/core/RunStats.h"
#include "session/DriveStats.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/DataFolder.h"
#include "scenes/GalleryScene.h"
#include "scenes/GameplayScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/ShellScenes.h"
#include "scenes/TestingScene.h"
#include "session/SessionReport.h"

void ConfigureGame(const Options& options) {
  Options::SetCurrent(options);
  DataFolder::SetOverride(options.dataDir);
  // Every scene can load a car, an effect or a prop by its template path from here on.
  RegisterGameContent();
}

void RegisterScenes() {
  SceneManager::RegisterScene(0, "Preloader", BuildPreloaderScene);
  SceneManager::RegisterScene(1, "MainMenu", BuildMainMenuScene);
  SceneManager::RegisterScene(2, "Gameplay", BuildGameplayScene, 30);
  SceneManager::RegisterScene(3, "Testing", BuildTestingScene);
  SceneManager::RegisterScene(4, "City", BuildCityScene);
  SceneManager::RegisterScene(5, "Gallery", BuildGalleryScene);
}

void CollectPlayerDrive() {
  if (auto* stats = FindObjectOfType<DriveStats>()) {
    JsonValue player = stats->ToJson();
    if (auto* pilot = stats->GetComponent<Autopilot>()) {
      player["trips"] = pilot->tripsPlanned();
      player["resets"] = pilot->resets();
    }
    RunStats::Set("player", player);
  }
}

void CollectRunStats() {
  if (SceneManager::activeSceneName() == "Testing") CollectTestingSceneStats();
  if (SceneManager::activeSceneName() == "Gameplay") {
    CollectPlayerDrive();
    ReportSession();
    ReportMinimap();
  }
}
