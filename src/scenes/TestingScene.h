// The driving sandbox (build index 3): one drivable car at a player spawn point of the city, followed by
// the vehicle camera, with a speed readout and a few parked cars to crash into. Its helpers live where the
// game reuses them: the readout and the touch controls' reveal in hud/, the camera presets in vehicle/.
#pragma once

void BuildTestingScene();
/// The player's drive for the run report ("player").
void CollectTestingSceneStats();
