// The chosen game mode for the whole run, with the settings of every mode (menu data).
#pragma once
#include <vector>

#include "data/GameMode.h"
#include "data/GameModeType.h"
#include "data/ModeSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

class ModeManager : public Component, public Singleton<ModeManager> {
 public:
  GameMode activeGameMode = GameMode::FreeRoam;
  GameModeType activePlayerType = GameModeType::Car;
  std::vector<ModeSettings> modeSettings;  // one per mode

  void Awake() override;
  void Update() override;

  /// Makes `gameMode` the chosen mode (the last matching settings entry wins), stores it under
  /// "lastUsedGameMode", rebuilds the active vehicle list and puts the chosen vehicle on the turntable.
  void SetActiveModeIndex(GameMode gameMode);
  GameMode ActiveMode() const { return activeGameMode; }
  GameModeType ActiveModePlayerType() const { return activePlayerType; }
  void RefreshActivePlayerList();
};
