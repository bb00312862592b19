#include "scenes/GameplayScene.h"

#include "ai/AutopilotSetup.h"
#include "ai/CarTripLog.h"
#include "ai/WaypointNetworkSetup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/core/Time.h"
#include "scenes/CityWorld.h"
#include "session/AutoControls.h"
#include "session/GameplaySetup.h"
#include "session/Options.h"
#include "police/WantedManager.h"

void BuildGameplayScene() {
  const Options& options = Options::Current();
  CityWorld world = BuildCityWorld();
  const CityLayout& city = world.layout;

  GameplaySetupOptions setup;
  for (const CitySpawnPoint& p : city.playerSpawnPoints) setup.playerSpawnPoints.push_back({p.position, p.yawDegrees});
  for (const CitySpawnPoint& p : city.trafficSpawnPoints) setup.aiSpawnPoints.push_back({p.position, p.yawDegrees});
  for (const CitySpawnPoint& p : city.policeSpawnPoints) setup.policeSpawnPoints.push_back({p.position, p.yawDegrees});
  setup.pickupSpots = city.pickupSpots;
  // --game-time sets the game's length before the clock starts (0: untimed).
  if (options.gameTime >= 0.0) setup.maxGameTime = static_cast<float>(options.gameTime);
  setup.cameraObstacleMask = Layers::GetMask({"Map"});
  // The workshops with their zones are the city's own (CityPlaces keeps an empty holder of that name).
  if (GameObject* cityRoot = GameObject::Find("City"))
    if (Transform* workshops = cityRoot->transform().Find("Workshops")) setup.workshopsRoot = workshops->gameObject();
  GameplayObjects made = BuildGameplay(setup);
  // --wanted N: a police run starts at N stars, through the heat, when the countdown ends.
  if (options.wanted > 0 && made.wanted) made.wanted->startingHeat = 2 * options.wanted;
  BuildWaypointNetwork(city);
  CarTripLog::Begin(city);

  auto* autoControls = GameObject::Create("AutoControls")->AddComponent<AutoControls>();
  autoControls->autopilot = options.autopilot;
  autoControls->chooseArrows = Application::isHeadless && options.script.empty();
  const uint64_t seed = options.seed;
  autoControls->attachAutopilot = [layout = city, seed](GameObject& car) { AttachAutopilot(car, layout, seed); };
}
