/*
 * Registers vehicle, effect and prop templates with Resources; effects and props share one small
 * adapter, while vehicles register through their own function.
 */
#include "platform/content/ContentResources.h"

#include "platform/content/Resources.h"
#include "platform/content/effects/EffectTemplates.h"
#include "platform/content/props/PropTemplates.h"
#include "platform/content/vehicles/VehicleTemplates.h"

void RegisterContentResources() {
  RegisterVehicleResources();
  const auto add = [](const std::string& path, Template::Recipe recipe) { Resources::Register(path, std::move(recipe)); };
  EffectTemplates::RegisterAll(add);
  PropTemplates::RegisterAll(add);
}
