// Scene 2, a game in the generated city: the session manager with the city's spawn points, the game state
// and its chase camera, the clock, the shared effects and sounds, and the HUD. The chosen mode and car come
// from the menu's managers; loaded without them the scene logs why and starts no game.
#pragma once

void BuildGameplayScene();
