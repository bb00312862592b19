// The game's part of every car template: the hub that switches the car into its role, the damage model,
// the loose panels and tires, the floating health bar's component, the player's standard input, the
// customisation of its tuning parts, wheels and paint, the brake lights, the effects, the nitro and the
// police car's light bar. Everything is added switched off, so a car stays inert (parked scenery, a
// showcase) until whoever created it gives it a role.
#pragma once

class GameObject;
struct VehicleModel;

namespace VehicleRecipe {
/// Adds the game's components to a freshly built car (its hierarchy, fittings and health bar in place);
/// `maxDamage` is the damage the car takes before it dies, from its car file.
void AddGameComponents(GameObject& root, float maxDamage);
/// The same, then the car's brake lights, effects, nitro (switched off) and, on police cars, the light
/// bar and siren.
void AddGameComponents(GameObject& root, const VehicleModel& model);
/// Makes every hinged panel of the car loose-able and every wheel holder's tire throwable.
void AddDetachableParts(GameObject& root);
/// Runs AddGameComponents on every car built from a template from now on. Safe to call again.
void Register();
}  // namespace VehicleRecipe
