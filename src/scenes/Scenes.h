// The game's scenes by build index, and what the game sets up before the first of them is built.
#pragma once

#include "session/Options.h"

/// Makes `options` the run's settings and registers what the game hands the engine (layers, default
/// sounds, template paths). Before Engine::Init: the physics world copies the layers.
void ConfigureGame(const Options& options);
/// Registers every scene: 0 "Preloader", 1 "MainMenu", 2 "Gameplay", 3 "Testing", 4 "City", 5 "Gallery".
void RegisterScenes();
/// Puts the scene's figures (world counts, the player's drive) into the run report before it is written.
void CollectRunStats();
/// The `player` section: the drive figures of the player's car, with the autopilot's trips when it drove.
void CollectPlayerDrive();
