/*
 * Carries one game from scene start to departure. Start counts the session, sets the speed and
 * shows the mode's tutorial; StartSemaphore runs the HUD's countdown, and StartGame then opens
 * play by raising inGame, enabling input and starting the clock and the traffic requests. EndGame
 * lowers inGame, which also ends the session manager's relocation loop at its next check. Both
 * exits go through LeaveTo. The flags semaphoreStarted_, started_ and leaving_ are set here and
 * not cleared again, so each of those steps happens once per GameManager.
 */
#include "session/GameManager.h"

#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "hud/CanvasManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "services/AdManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/TimeManager.h"
#include "vehicle/PlayerManager.h"

namespace {

/// The first traffic wave: one request every quarter second of real time, eight in all.
constexpr int kFirstWaveCars = 8;
constexpr double kFirstWaveSpacingSeconds = 0.25;
/// Then one request every 5 s of game time, from 10 s after the start.
constexpr double kTrafficFirstSeconds = 10.0;
constexpr double kTrafficEverySeconds = 5.0;

// The session manager is looked up after the wait, so no pointer is kept across it. Each request
// adds at most one car, and none once the population is at its cap.
Routine RequestTrafficAfter(double realSeconds) {
  co_await WaitForSecondsRealtime(realSeconds);
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) session->RepeatingSpawnAI();
}

}  // namespace

void GameManager::Start() {
  // Only the key's presence counts; its value is not read.
  if (PlayerPrefs::HasKey("TestDrive")) {
    isTestDrive = true;
    PlayerPrefs::DeleteKey("TestDrive");  // a restart of this scene is a normal game
  } else {
    isTestDrive = false;
  }

  const GameMode mode = FreeRoamManagerCar::ActiveMode();
  if (PlayerListManager::Instance()) {
    if (ProfileManager* profiles = ProfileManager::Instance()) {
      // The stored profile must be in memory before it is counted and saved, or its balance is lost.
      profiles->EnsureProfileLoaded();
      profiles->playerProfile.CountSession(mode);
      profiles->SaveProfile();
    } else {
      Log::Error("No ProfileManager instance present! The game is not counted.");
    }
  }

  Application::targetFrameRate = kTargetFrameRate;
  // At the default 1.1, game time runs ahead of real time: a 5 s game-time interval passes in
  // about 4.5 real seconds.
  Time::SetTimeScale(globalTimeScale);

  if (CanvasManager* hud = CanvasManager::Instance()) {
    hud->EnableView(hud->startingView.get());
    if (hud->fadeIn) hud->fadeIn->SetActive(true);
    const std::pair<GameMode, GameObject*> tutorials[] = {
        {GameMode::FreeRoam, hud->freeRoamTutorial.get()},
        {GameMode::PoliceRun, hud->policeRunTutorial.get()},
        {GameMode::Survival, hud->survivalTutorial.get()},
        {GameMode::Delivery, hud->deliveryTutorial.get()},
        {GameMode::PlayerPolice, hud->policePatrolTutorial.get()},
    };
    // CrazyTaxi has no panel in the table. Without this test the loop would switch all five off;
    // with it they stay as they are.
    const bool known = mode != GameMode::CrazyTaxi;
    for (const auto& [tutorialMode, panel] : tutorials)
      if (known && panel) panel->SetActive(tutorialMode == mode);
  }
}

void GameManager::StartSemaphore() {
  if (semaphoreStarted_) return;  // two taps of the controls choice start one countdown
  semaphoreStarted_ = true;
  if (CanvasManager* hud = CanvasManager::Instance()) {
    hud->UpdateDamageSlider();
    hud->StartSemaphoreSequence();
  } else {
    // Without a HUD there is no countdown to wait for, so play begins at once.
    StartGame();
  }
}

void GameManager::StartGame() {
  if (started_) return;
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  // Checked before started_ is set, so a call that fails here can be repeated once the car exists.
  if (!session || !session->player) {
    Log::Error("No player car: the game cannot start");
    return;
  }
  started_ = true;
  inGame = true;
  session->record.countdownEndSeconds = Time::unscaledTime();
  SetPlayerInput(true);
  session->OnGameStarted();
  if (TimeManager* clock = TimeManager::Instance()) StartRoutine(clock->TimeUpdate());
  // The eight waits run side by side, each counted from now: 0, 0.25, 0.5 and so on up to 1.75 s.
  for (int i = 0; i < kFirstWaveCars; ++i) StartRoutine(RequestTrafficAfter(i * kFirstWaveSpacingSeconds));
  InvokeRepeating([this] { SpawnAIsNew(); }, kTrafficFirstSeconds, kTrafficEverySeconds);
  if (CanvasManager* hud = CanvasManager::Instance()) hud->UpdateTime();
}

void GameManager::SpawnAIsNew() {
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) session->RepeatingSpawnAI();
}

// inGame stays true during a pause. Game-time waits all but stand still at this scale, while
// real-time waits run on.
void GameManager::PauseGame() {
  isPaused = true;
  Time::SetTimeScale(kPausedTimeScale);
}

void GameManager::UnpauseGame() {
  isPaused = false;
  Time::SetTimeScale(globalTimeScale);
}

void GameManager::EndGame(bool isWin) {
  inGame = false;
  isGameFinished = true;
  // Paused, the 3 s of the end sequence would never pass and its view hides the resume button.
  if (isPaused) UnpauseGame();
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) session->StartCutscene(isWin);
  SetPlayerInput(false);
}

void GameManager::LoadMainMenu() { LeaveTo(kMainMenuScene); }

void GameManager::RestartScene() { LeaveTo(SceneManager::activeSceneIndex()); }

void GameManager::LeaveTo(int buildIndex) {
  if (leaving_) return;  // one departure per scene: a second tap in the last second does nothing
  leaving_ = true;
  // LoadScene waits one second of game time. Left at the paused scale of 1e-8, that wait would
  // take some 100 million real seconds.
  Time::SetTimeScale(globalTimeScale);
  if (CanvasManager* hud = CanvasManager::Instance()) hud->FadeOut();
  Tween::KillAll();
  // The banner goes and a full-screen advertisement plays before the next scene.
  if (AdManager* ads = AdManager::Instance()) {
    ads->HideBanner();
    ads->DisplayInterstitial();
  }
  StartRoutine(LoadScene(buildIndex));
}

Routine GameManager::LoadScene(int buildIndex) {
  co_await WaitForSeconds(1.0);
  Log::Info("Loading scene " + std::to_string(buildIndex));
  SceneManager::LoadScene(buildIndex);
}

// With neither a target nor a player's car, the camera's target is cleared.
void GameManager::SetCamera(GameObject* target) {
  if (!vehicleCamera) return;
  if (!target) {
    FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
    if (session && session->player) target = session->player->gameObject();
  }
  vehicleCamera->target = target;
}

void GameManager::ChangeCamera() {
  // Also keeps the modulo below from dividing by zero. With three settings the index runs 0, 1, 2,
  // 0.
  if (cameraSettings.empty()) return;
  currentCameraSetting = (currentCameraSetting + 1) % static_cast<int>(cameraSettings.size());
  ApplyCameraSetting(currentCameraSetting);
}

// Leaves currentCameraSetting alone, so after a direct call ChangeCamera still steps on from the
// old index.
void GameManager::ApplyCameraSetting(int index) {
  if (index < 0 || index >= static_cast<int>(cameraSettings.size())) {
    Log::Error("GameManager: no camera setting " + std::to_string(index));
    return;
  }
  if (!vehicleCamera) return;
  vehicleCamera->distance = cameraSettings[static_cast<size_t>(index)].distance;
  vehicleCamera->height = cameraSettings[static_cast<size_t>(index)].height;
}

void GameManager::SetPlayerInput(bool enabled) {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (session && session->player && session->player->playerInput) session->player->playerInput->SetEnabled(enabled);
}
