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

  void Start() override;
  /// Starts before the session manager, which reads the play count it raises.
  int ExecutionPriority() const override { return -20; }

  void StartGame();
  void StartSemaphore();
  void SpawnAIsNew();
  void PauseGame();
  void UnpauseGame();
  void EndGame(bool isWin);
  void LoadMainMenu();
  void RestartScene();
  /// The chase camera's target; the player's car when `target` is null.
  void SetCamera(GameObject* target);
  void ChangeCamera();
  void ApplyCameraSetting(int index);

  /// Whether the scene is being left (a second restart or menu load does nothing).
  bool leaving() const { return leaving_; }

 private:
  void LeaveTo(int buildIndex);

  bool started_ = false;
  bool leaving_ = false;
};
