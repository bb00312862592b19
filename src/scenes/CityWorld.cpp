/*
 * Sets up the world a city scene stands on: layout, city objects, navigation mesh, sky, fog and
 * sun, and then reports the counts. The layout is loaded first because the later steps read from
 * it. The environment is replaced as a whole, so a scene that wants other fog distances must set
 * them after this call.
 */
#include "scenes/CityWorld.h"

#include <chrono>
#include <cmath>

#include "city/CityBuilder.h"
#include "city/CityGenerator.h"
#include "city/CityNavSettings.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonValue.h"
#include "platform/core/Math.h"
#include "platform/core/RunStats.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Light.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/Navigation.h"

CityWorld BuildCityWorld() {
  CityWorld world;
  world.layout = CityGenerator::LoadFromAssets();
  const CityLayout& city = world.layout;
  CityBuilder::Build(city);

  // A steady clock is not moved by changes to the system time. It starts after CityBuilder::Build,
  // so the figure covers the navigation mesh alone.
  const auto started = std::chrono::steady_clock::now();
  world.nav = Navigation::BuildAndSet(city.drivableSurface.vertices, city.drivableSurface.indices, CityNavSettings());
  world.navBuildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

  // The city's own sky and fog, whatever came before; below the horizon the sky is the fog, so the land
  // fades into it.
  Environment& env = RenderSettings::environment();
  env = Environment{};
  // Follows the reset, so it takes the default fog colour and not one left by an earlier scene.
  env.skyGround = env.fogColor;
  GameObject* sun = GameObject::Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->intensity = 1.1f;
  light->color = Color(1.0f, 0.96f, 0.88f);
  sun->transform().SetRotation(Math::Euler({50.0f, 35.0f, 0.0f}));

  JsonValue counts;
  counts["waypointLines"] = city.waypointLines.size();
  counts["waypoints"] = city.WaypointCount();
  counts["trafficSpawnPoints"] = city.trafficSpawnPoints.size();
  counts["playerSpawnPoints"] = city.playerSpawnPoints.size();
  counts["policeSpawnPoints"] = city.policeSpawnPoints.size();
  counts["pickupSpots"] = city.pickupSpots.size();
  counts["workshops"] = city.workshops.size();
  counts["navPolys"] = world.nav ? world.nav->polyCount() : 0;
  // Kept to one decimal: 12.345 ms is reported as 12.3.
  counts["navBuildMs"] = std::round(world.navBuildMs * 10.0) / 10.0;
  RunStats::Set("world", counts);
  JsonValue templates;
  templates["cars"] = VehicleTemplates::CarCount();
  templates["police"] = VehicleTemplates::PoliceCount();
  RunStats::Set("templates", templates);
  return world;
}
