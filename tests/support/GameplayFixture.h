// A small gameplay scene, headless: flat ground with three player spawn points, the run-wide managers as
// the menu makes them (real files in a temporary data folder), and the game's session managers and HUD
// from BuildGameplay. Scenes 1 ("MainMenu", an empty stand-in) and 2 ("Gameplay") are registered, so
// leaving, restarting and returning work as in the game.
#pragma once

#include <string>
#include <vector>

#include "EngineTest.h"
#include "TempDataFolder.h"
#include "data/GameMode.h"
#include "session/GameplaySetup.h"

class GameplayFixture : public EngineTest {
 protected:
  static constexpr int kMenuScene = 1;
  static constexpr int kGameplayScene = 2;

  void SetUp() override;
  void TearDown() override;

  /// The menu's part: the run-wide managers from the catalogue, started, with the mode and car chosen.
  void StartRunManagers(GameMode mode = GameMode::FreeRoam, int car = 0);
  /// Loads the gameplay scene and runs two frames: everything has started, the player's car stands at a
  /// spawn point and the start view waits for the controls choice.
  GameplayObjects LoadGameplay();
  /// The managers of the scene now loaded.
  GameplayObjects Current() const;

  /// Taps the widget of that name at its centre (delivered at the next frame's input step); false when no
  /// active widget has the name.
  bool Tap(const std::string& name);
  /// Taps and runs one frame.
  bool Click(const std::string& name);
  /// The arrows choice, then frames until the countdown has started the game.
  bool ChooseControlsAndStart();

  TempDataFolder data;
  /// The options the gameplay scene is built with: three spawn points 30 m apart, a 180 s game.
  GameplaySetupOptions options;
};
