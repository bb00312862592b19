// What the game hands the engine before the first scene: its layer names and collision matrix, the
// default sounds of a car, and every template path of its made-in-code things.
#pragma once

/// Registers the game's layers (from `physics.json` in the assets), the cars' default clips and the
/// template paths. Call before the engine starts (its physics world copies the layers); safe to call again.
void RegisterGameContent();
