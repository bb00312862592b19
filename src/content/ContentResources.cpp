/*
 * Fills the resource registry with the built-in templates: vehicles through their own call,
 * effects and props through one callback that forwards path and recipe.
 */
#include "content/ContentResources.h"

#include "platform/core/Resources.h"
#include "content/effects/EffectTemplates.h"
#include "content/props/PropTemplates.h"
#include "content/vehicles/VehicleTemplates.h"

void RegisterContentResources() {
  RegisterVehicleResources();
  const auto add = [](const std::string& path, Template::Recipe recipe) { Resources::Register(path, std::move(recipe)); };
  EffectTemplates::RegisterAll(add);
  PropTemplates::RegisterAll(add);
}
