#include "scenes/CityScene.h"

#include <chrono>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/CityBuilder.h"
#include "platform/content/city/CityGenerator.h"
#include "platform/content/vehicles/VehicleTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/RunStats.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Light.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/RigidBody.h"

namespace {

/// Flies the camera through timed keys (position and the point it looks at), eased between keys, then
/// circles the city for as long as the scene runs.
class CityFlight : public Component {
 public:
  struct Key {
    double time;
    glm::vec3 position;
    glm::vec3 lookAt;
  };
  std::vector<Key> keys;
  glm::vec3 orbitCentre{0.0f};
  float orbitRadius = 300.0f;
  float orbitHeight = 220.0f;

  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply() {
    const double t = Time::time();
    glm::vec3 pos, look;
    if (keys.empty() || t >= keys.back().time) {
      const double since = keys.empty() ? t : t - keys.back().time;
      const float a = static_cast<float>(since * 0.06) + (keys.empty() ? 0.0f : Angle0());
      pos = orbitCentre + glm::vec3(std::sin(a) * orbitRadius, orbitHeight, std::cos(a) * orbitRadius);
      look = orbitCentre;
    } else {
      size_t i = 0;
      while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
      const Key& a = keys[i];
      const Key& b = keys[std::min(i + 1, keys.size() - 1)];
      float u = b.time > a.time ? static_cast<float>((t - a.time) / (b.time - a.time)) : 0.0f;
      u = u * u * (3.0f - 2.0f * u);
      pos = Math::Lerp(a.position, b.position, u);
      look = Math::Lerp(a.lookAt, b.lookAt, u);
    }
    transform().SetPosition(pos);
    transform().LookAt(look);
  }
  // The orbit starts where the last key left the camera.
  float Angle0() const {
    const glm::vec3 d = keys.back().position - orbitCentre;
    return std::atan2(d.x, d.z);
  }
};

}  // namespace

void BuildCityScene() {
  const CityLayout city = CityGenerator::LoadFromAssets();
  CityBuilder::Build(city);

  const auto started = std::chrono::steady_clock::now();
  auto nav = Navigation::BuildAndSet(city.drivableSurface.vertices, city.drivableSurface.indices);
  const double navMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

  // Fog that hides the far edge from the street but still lets the flight see the whole city from above.
  Environment& env = RenderSettings::environment();
  env.fog = true;
  env.fogStart = 180.0f;
  env.fogEnd = 1600.0f;

  GameObject* sun = GameObject::Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->intensity = 1.1f;
  light->color = Color(1.0f, 0.96f, 0.88f);
  sun->transform().SetRotation(Math::Euler({50.0f, 35.0f, 0.0f}));

  // A row of every car, parked along the first lane of the first road, facing along it.
  RegisterVehicleResources();
  const auto& models = VehicleTemplates::Models();
  glm::vec3 rowStart(0.0f), rowDir(0, 0, 1), rowSide(1, 0, 0);
  if (!city.lanes.empty()) {
    const CityLane& lane = city.lanes.front();
    rowStart = lane.start;
    rowDir = lane.Direction();
    rowSide = glm::vec3(rowDir.z, 0, -rowDir.x);
  }
  GameObject* row = GameObject::Create("CarRow");
  const float spacing = 3.2f;
  for (size_t i = 0; i < models.size(); ++i) {
    // Two rows side by side, turned out to show their sides and fronts to the camera coming along.
    const int column = static_cast<int>(i / 2);
    const float side = (i % 2 == 0) ? -1.0f : 1.0f;
    const glm::vec3 p = rowStart + rowDir * (6.0f + column * 7.5f) + rowSide * (side * spacing * 0.5f);
    GameObject* car = Instantiate(VehicleTemplates::TemplateOf(models[i]), p,
                Math::LookRotation(glm::normalize(rowSide * side - rowDir * 0.7f), glm::vec3(0, 1, 0)),
                &row->transform());
    // Parked for show: no wheels hold it up until the vehicle controller drives it.
    if (auto* rb = car->GetComponent<RigidBody>()) rb->SetKinematic(true);
  }

  GameObject* cam = GameObject::Create("FlightCamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->farClipPlane = 1500.0f;
  cam->SetTag("MainCamera");
  auto* flight = cam->AddComponent<CityFlight>();
  const glm::vec3 rowEnd = rowStart + rowDir * (6.0f + (models.size() / 2) * 7.5f);
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 centre((city.bounds.min.x + city.bounds.max.x) * 0.5f, 0.0f, (city.bounds.min.y + city.bounds.max.y) * 0.5f);
  flight->keys = {
      {0.0, rowStart - rowDir * 4.0f + up * 4.5f, rowStart + rowDir * 12.0f},
      {8.0, rowEnd + up * 4.5f - rowSide * 1.0f, rowEnd + rowDir * 20.0f},
      {14.0, rowEnd + rowDir * 60.0f + up * 2.8f, rowEnd + rowDir * 90.0f + up * 1.0f},
      {24.0, centre + glm::vec3(-250.0f, 200.0f, -250.0f), centre},
  };
  flight->orbitCentre = centre;
  flight->orbitRadius = 250.0f * std::sqrt(2.0f);
  flight->orbitHeight = 200.0f;

  nlohmann::ordered_json world;
  world["waypointLines"] = city.waypointLines.size();
  world["waypoints"] = city.WaypointCount();
  world["trafficSpawnPoints"] = city.trafficSpawnPoints.size();
  world["playerSpawnPoints"] = city.playerSpawnPoints.size();
  world["policeSpawnPoints"] = city.policeSpawnPoints.size();
  world["pickupSpots"] = city.pickupSpots.size();
  world["workshops"] = city.workshops.size();
  world["navPolys"] = nav ? nav->polyCount() : 0;
  world["navBuildMs"] = std::round(navMs * 10.0) / 10.0;
  RunStats::Set("world", world);
  nlohmann::ordered_json templates;
  templates["cars"] = VehicleTemplates::CarCount();
  templates["police"] = VehicleTemplates::PoliceCount();
  RunStats::Set("templates", templates);
}
