/*
 * Sets up the run before the first scene and gathers its figures at the end. ConfigureGame stores
 * the options and registers the content, RegisterScenes ties build indices and names to builder
 * functions, and CollectRunStats picks the report sections by the active scene's name. The player
 * section is read from the object that carries DriveStats, through the other components on that
 * same object.
 */
#include "scenes/Scenes.h"

#include "ai/Autopilot.h"
#include "ai/CarTripLog.h"
#include "content/GameContent.h"
#include "minimap/MinimapReport.h"
#include "modes/PickupReport.h"
#include "modes/DeliveryModeManager.h"
#include "modes/SurvivalReport.h"
#include "modes/PlayerPoliceReport.h"
#include "police/WantedManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/RunStats.h"
#include "session/DriveStats.h"
#include "vehicle/CustomizationManager.h"
#include "vehicle/DamageManager.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/DetachableTire.h"
#include "vehicle/ParticleManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/TuningPartParent.h"
#include "vehicle/WheelConfigurator.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/DataFolder.h"
#include "scenes/GalleryScene.h"
#include "scenes/GameplayScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/ShellScenes.h"
#include "scenes/TestingScene.h"
#include "session/SessionReport.h"
#include "session/TrafficReport.h"
#include "session/WorkshopReport.h"

void ConfigureGame(const Options& options) {
  Options::SetCurrent(options);
  DataFolder::SetOverride(options.dataDir);
  // Every scene can load a car, an effect or a prop by its template path from here on.
  RegisterGameContent();
}

// CollectRunStats compares the active scene's name with "Testing" and "Gameplay", so a scene
// renamed here must be renamed there too, or its figures drop out of the report.
void RegisterScenes() {
  SceneManager::RegisterScene(0, "Preloader", BuildPreloaderScene);
  SceneManager::RegisterScene(1, "MainMenu", BuildMainMenuScene);
  SceneManager::RegisterScene(2, "Gameplay", BuildGameplayScene, 30);
  SceneManager::RegisterScene(3, "Testing", BuildTestingScene);
  SceneManager::RegisterScene(4, "City", BuildCityScene);
  SceneManager::RegisterScene(5, "Gallery", BuildGalleryScene);
}

void CollectPlayerDrive() {
  // DriveStats marks the player's car; without one no player section is written at all.
  if (auto* stats = FindObjectOfType<DriveStats>()) {
    JsonValue player = stats->ToJson();
    // The trips and resets keys exist only when an autopilot sits on the car, so their absence
    // means that it was driven by hand.
    if (auto* pilot = stats->GetComponent<Autopilot>()) {
      player["trips"] = pilot->tripsPlanned();
      player["resets"] = pilot->resets();
    }
    if (const auto* damage = stats->GetComponent<DamageManager>()) {
      // Panels swinging on their hinges or lying in the street, and tires off.
      int loose = 0, off = 0, tires = 0;
      JsonValue looseNames = JsonValue::Array();
      for (const Ref<DetachablePart>& part : damage->detachableParts) {
        if (!part || !part->detached) continue;
        ++loose;
        looseNames.Push(JsonValue(part->name()));
        const Transform* parent = part->transform().parent();
        // A loose panel still below the car in the hierarchy is hanging on; one with no parent, or
        // a parent elsewhere, has come off. Three detached panels with one still under the car
        // give loose 3 and off 2.
        off += parent == nullptr || !parent->IsChildOf(stats->transform());
      }
      // Adds one for each tire that exists and is detached; empty references add nothing.
      for (const Ref<DetachableTire>& tire : damage->detachableTires) tires += tire && tire->detached;
      player["damage"] = damage->currentDamage;
      player["panelsLoose"] = loose;
      player["panelsOff"] = off;
      player["tiresOff"] = tires;
      player["loosePanelNames"] = looseNames;
      const PlayerManager* car = stats->GetComponent<PlayerManager>();
      if (car && car->customizationManager) {
        // The variant each slot shows (-1: none shown) and the first wheel's rims, as a player sees the car.
        JsonValue shown = JsonValue::Object();
        for (const Ref<TuningPartParent>& holder : car->customizationManager->tuningParts) {
          if (!holder) continue;
          // Stays -1 when no entry of the slot is the enabled part.
          int index = -1;
          const GameObject* enabled = holder->GetEnabledPart();
          for (int i = 0; i < holder->GetPartsCount(); ++i)
            if (holder->allPartObjects[i].get() == enabled) index = i;
          // Keyed by the slot type's name, so two holders of the same type would share one entry
          // and the later one would win.
          shown[std::string(tuningPartNames[static_cast<int>(holder->tuningPartType)])] = index;
        }
        // Stops at the first wheel that exists; with none, the tirePart key is left out.
        for (const Ref<WheelConfigurator>& wheel : car->customizationManager->wheelsConfigs)
          if (wheel) {
            shown["tirePart"] = wheel->currentWheelIndex;
            break;
          }
        player["variants"] = shown;
      }
      const ParticleManager* effects = car ? car->particleManager.get() : nullptr;
      bool smoking = false;
      if (effects)
        for (const Ref<ParticleSystem>& smoke : effects->smokeParticles) smoking = smoking || (smoke && smoke->isEmitting());
      // One emitting smoke system is enough; a car without a particle manager reports false.
      player["smoking"] = smoking;
    }
    RunStats::Set("player", player);
  }
}

void CollectRunStats() {
  // CollectTestingSceneStats calls CollectPlayerDrive itself, so the player section is not
  // collected here as well.
  if (SceneManager::activeSceneName() == "Testing") CollectTestingSceneStats();
  if (SceneManager::activeSceneName() == "Gameplay") {
    CollectPlayerDrive();
    ReportSession();
    ReportTraffic();
    ReportPolice();
    ReportWorkshop();
    ReportMinimap();
    ReportPlayerPolice();
    ReportWanted();
    ReportPickups();
    ReportDelivery();
    ReportSurvival();
  }
}
