// The state of one game in the gameplay scene — waiting for the controls and countdown, playing, paused,
// finished — and the global time scale; it starts the game when the countdown ends, ends it when the clock
// runs out, switches the chase camera's presets and leaves the scene (restart or the main menu).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "session/CameraSetting.h"

class GameObject;
class Routine;
class VehicleCamera;

class GameManager : public Component, public Singleton<GameManager> {
 public:
  bool inGame = false;
  bool pickedControls = false;
  bool isPaused = false;
  bool runOutOfTime = false;
  bool isTestDrive = false;
  bool isGameFinished = false;
  float globalTimeScale = 1.1f;
  int currentCameraSetting = 0;
  std::vector<CameraSetting> cameraSettings;
  Ref<VehicleCamera> vehicleCamera;

  static constexpr float kPausedTimeScale = 1e-8f;
  static constexpr int kTargetFrameRate = 30;
  /// Build indices of the scenes the game leaves for.
  static constexpr int kMainMenuScene = 1;

  void Start() override;
  /// Starts before the session manager, which reads the play count it raises.
  int ExecutionPriority() const override { return -20; }

  /// Starts the game once, when the countdown shows "GO!". Without a player's car no game starts (logged).
  void StartGame();
  /// Refreshes the damage bar and starts the countdown, once per game.
  void StartSemaphore();
  void SpawnAIsNew();
  void PauseGame();
  void UnpauseGame();
  /// Ends the game (the clock ran out). A game paused at that moment resumes its speed, so the end
  /// sequence plays.
  void EndGame(bool isWin);
  /// Leave through a fade and a one-second wait; once: a second call while leaving does nothing.
  void LoadMainMenu();
  void RestartScene();
  /// The chase camera's target; the player's car when `target` is null.
  void SetCamera(GameObject* target);
  void ChangeCamera();
  void ApplyCameraSetting(int index);

  /// Whether the scene is being left (a second restart or menu load does nothing).
  bool leaving() const { return leaving_; }
  bool gameStarted() const { return started_; }

 private:
  void LeaveTo(int buildIndex);
  Routine LoadScene(int buildIndex);
  void SetPlayerInput(bool enabled);

  bool semaphoreStarted_ = false;
  bool started_ = false;
  bool leaving_ = false;
};
