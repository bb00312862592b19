// The game's scenes by build index, and the run-wide settings the command line gives them.
#pragma once

#include <cstdint>
#include <string>

/// Settings of this run that scenes and managers read (from the command line).
struct GameSettings {
  std::string dataDir;   // empty: the default data folder
  bool autopilot = false;
  std::string play;      // a mode name to start straight into a game, or empty
  int car = -1;
  double gameTime = -1.0;
  bool exitOnEnd = false;
  uint64_t seed = 1;
  int parkedCars = 6;    // the Testing scene's cars to crash into

  static const GameSettings& Current();
};

/// Applies the run's settings (data folder and the like) before any scene is built.
void ConfigureGame(const GameSettings& settings);
/// Registers every scene: 0 "Preloader", 1 "MainMenu", 2 "Gameplay", 3 "Testing", 4 "City", 5 "Gallery",
/// and the built-in templates with the resource registry (cars, effects, props).
void RegisterScenes();
/// Puts the scene's figures (world counts, the player's drive) into the run report before it is written.
void CollectRunStats();
