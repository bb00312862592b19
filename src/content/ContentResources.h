// Puts everything the procedural builders make into the resource registry: the cars ("Player/Vehicles/",
// "Player/Police/"), the effects ("Effects/") and the props ("Props/"). The game registers its own recipes
// on top.
#pragma once

/// Registers every built-in template path. Cheap (nothing is built until a path is first loaded); safe to
/// call again.
void RegisterContentResources();
