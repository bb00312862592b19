// The game's part of every car template: the hub that switches the car into its role, the damage model,
// the floating health bar's component, the player's standard input and the customisation of its tuning
// parts, wheels and paint. Everything is added switched off, so a car stays inert (parked scenery, a
// showcase) until whoever created it gives it a role.
#pragma once

class GameObject;

namespace VehicleRecipe {
/// Adds the game's components to a freshly built car (its hierarchy, fittings and health bar in place);
/// `maxDamage` is the damage the car takes before it dies, from its car file.
void AddGameComponents(GameObject& root, float maxDamage);
/// Runs AddGameComponents on every car built from a template from now on. Safe to call again.
void Register();
}  // namespace VehicleRecipe
