// The "City" scene: the city alone, every car parked in a row on its first road, and a slow camera flight
// from the row down the street at chase height and up high over the city.
#include "scenes/CityScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleAudio.h"
#include "scenes/CityFlight.h"
#include "scenes/CityWorld.h"

namespace {

// Every car on show, parked in two files along the first road, one on each lane, all facing the same way
// nose to tail with a gap, so none touches another. Returns the row's far end on the road's centre line.
glm::vec3 ParkTheCarRow(glm::vec3 start, glm::vec3 dir, glm::vec3 side, float laneOffset) {
  const auto& models = VehicleTemplates::Models();
  GameObject* row = GameObject::Create("CarRow");
  constexpr float kGap = 1.6f;
  float along[2] = {6.0f, 6.0f};  // metres from the row's start to the next car's tail, per file
  for (size_t i = 0; i < models.size(); ++i) {
    const int file = static_cast<int>(i % 2);
    const float length = models[i]->spec.length;
    const glm::vec3 p = start + dir * (along[file] + length * 0.5f) + side * (file == 0 ? -laneOffset : laneOffset);
    along[file] += length + kGap;
    GameObject* car = Instantiate(VehicleTemplates::TemplateOf(models[i]), p, Math::LookRotation(dir, glm::vec3(0, 1, 0)),
                                  &row->transform());
    // Parked for show: held where it stands, and silent.
    if (auto* rb = car->GetComponent<RigidBody>()) rb->SetKinematic(true);
    if (auto* audio = car->GetComponent<VehicleAudio>()) audio->SetEnabled(false);
  }
  return start + dir * std::max(along[0], along[1]);
}

}  // namespace

void BuildCityScene() {
  const CityWorld world = BuildCityWorld();
  const CityLayout& city = world.layout;
  // Fog that hides the far edge from the street but still lets the flight see the whole city from above.
  Environment& env = RenderSettings::environment();
  env.fogStart = 180.0f;
  env.fogEnd = 1600.0f;

  // The row stands on the first road, both lanes; its centre line runs between the two files.
  glm::vec3 rowStart(0.0f), rowDir(0, 0, 1), rowSide(1, 0, 0);
  float laneOffset = 2.5f;
  if (!city.roads.empty()) {
    const CityRoad& road = city.roads.front();
    rowStart = road.start;
    rowDir = glm::normalize(road.end - road.start);
    rowSide = glm::vec3(rowDir.z, 0, -rowDir.x);
    laneOffset = road.width * 0.25f;
  }
  const glm::vec3 rowEnd = ParkTheCarRow(rowStart, rowDir, rowSide, laneOffset);
  const glm::vec3 rowMid = (rowStart + rowEnd) * 0.5f;

  GameObject* cam = GameObject::Create("FlightCamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->farClipPlane = 1500.0f;
  cam->SetTag("MainCamera");
  auto* flight = cam->AddComponent<CityFlight>();
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 centre((city.bounds.min.x + city.bounds.max.x) * 0.5f, 0.0f, (city.bounds.min.y + city.bounds.max.y) * 0.5f);
  // The whole row is first seen from the side away from the city's middle (nothing stands in the way),
  // then the camera drops to chase height between the two files, drives on down the street and climbs
  // high over the city.
  const float outward = glm::dot(rowMid - centre, rowSide) >= 0.0f ? 1.0f : -1.0f;
  const float rowLength = glm::distance(rowStart, rowEnd);
  const glm::vec3 overview = rowMid + rowSide * (outward * rowLength * 0.4f) + up * (rowLength * 0.38f);
  const glm::vec3 overviewLook = rowMid - rowSide * (outward * rowLength * 0.12f);
  flight->keys = {
      {0.0, overview, overviewLook},
      {3.0, overview, overviewLook},
      {7.0, rowStart - rowDir * 8.0f + up * 3.0f, rowStart + rowDir * 20.0f + up * 1.0f},
      {19.0, rowEnd + rowDir * 50.0f + up * 2.8f, rowEnd + rowDir * 80.0f + up * 1.0f},
      {28.0, centre + glm::vec3(-250.0f, 200.0f, -250.0f), centre},
  };
  flight->orbitCentre = centre;
  flight->orbitRadius = 250.0f * std::sqrt(2.0f);
  flight->orbitHeight = 200.0f;
}
