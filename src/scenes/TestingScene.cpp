#include "scenes/TestingScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ai/Autopilot.h"
#include "ai/AutopilotSetup.h"
#include "hud/SpeedReadout.h"
#include "hud/TouchControlsReveal.h"
#include "session/DriveStats.h"
#include "platform/audio/AudioListener.h"
#include "content/vehicles/VehicleNames.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RunStats.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiFactory.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "vehicle/CameraPresets.h"
#include "scenes/CityWorld.h"
#include "scenes/ParkedSpot.h"
#include "scenes/Scenes.h"

namespace {

/// The on-screen controls of a phone: the steering wheel at the bottom left; gas, brake and handbrake
/// at the bottom right, above the speed readout.
GameObject* BuildTouchControls(Transform* canvasRoot) {
  GameObject* root = ui::CreateStretched("Touch Controls", canvasRoot);
  Image* wheel = ui::CreatePanel("Steering Wheel", &root->transform(), {0, 0}, {160, 160}, {240, 240},
                                 Color(1, 1, 1, 0.75f));
  wheel->sprite = Sprites::SteeringWheel();
  wheel->gameObject()->AddComponent<SteeringWheel>();
  struct Pedal {
    const char* name;
    const char* label;
    const char* axis;
    float value;
    glm::vec2 position, size;
    Color color;
  };
  const Pedal pedals[] = {
      {"Gas Pedal", "GAS", "Vertical", 1.0f, {-80, 230}, {120, 170}, Color(0.2f, 0.7f, 0.3f, 0.7f)},
      {"Brake Pedal", "BRAKE", "Vertical", -1.0f, {-220, 210}, {120, 130}, Color(0.8f, 0.25f, 0.2f, 0.7f)},
      {"Handbrake Button", "HAND\nBRAKE", "Handbrake", 1.0f, {-360, 190}, {110, 90}, Color(0.9f, 0.6f, 0.1f, 0.7f)},
  };
  for (const Pedal& p : pedals) {
    Image* image = ui::CreatePanel(p.name, &root->transform(), {1, 0}, p.position, p.size, p.color, 16);
    Text* label = ui::CreateText(std::string(p.name) + " Label", &image->transform(), p.label, 22, Color::White(),
                                 TextAnchor::MiddleCenter, true);
    label->rectTransform().SetStretch({0, 0}, {1, 1}, {4, 4, 4, 4});
    auto* button = image->gameObject()->AddComponent<TouchAxisButton>();
    button->axis = p.axis;
    button->value = p.value;
  }
  root->SetActive(false);
  return root;
}

/// The car files that are not police cars, in the catalogue's order.
std::vector<const VehicleSpec*> CarSpecs() {
  std::vector<const VehicleSpec*> cars;
  for (const VehicleSpec& s : VehicleTemplates::Specs()) {
    if (!s.police) cars.push_back(&s);
  }
  return cars;
}

/// The car the player drives: that one of the cars, or a lively one for the sandbox.
const VehicleSpec* ChooseCar(const std::vector<const VehicleSpec*>& cars, int index) {
  if (cars.empty()) return nullptr;
  if (index >= 0 && index < static_cast<int>(cars.size())) return cars[static_cast<size_t>(index)];
  if (index >= 0) Log::Error("There is no car " + std::to_string(index) + "; driving the first one");
  // A lively car for the sandbox: the first sports car, else the first car.
  for (const VehicleSpec* s : cars) {
    if (s->style == BodyStyle::Sports) return s;
  }
  return cars.front();
}

}  // namespace

void BuildTestingScene() {
  const Options& settings = Options::Current();
  CityWorld world = BuildCityWorld();
  const CityLayout& city = world.layout;
  Rng rng(settings.seed * 7919u + 17u);

  // Only the models of the cars on show are built (each car model's meshes stay in memory once built).
  const std::vector<const VehicleSpec*> carSpecs = CarSpecs();
  const VehicleSpec* chosenSpec = ChooseCar(carSpecs, settings.car);
  const std::shared_ptr<const VehicleModel> chosen =
      chosenSpec ? VehicleTemplates::Find(chosenSpec->name, false) : nullptr;
  if (!chosen || city.playerSpawnPoints.empty()) {
    Log::Error("The Testing scene has no car or no player spawn point");
    return;
  }
  const CitySpawnPoint& spawn =
      city.playerSpawnPoints[static_cast<size_t>(rng.Int(0, static_cast<int>(city.playerSpawnPoints.size()) - 1))];

  GameObject* car = Instantiate(VehicleTemplates::TemplateOf(chosen), spawn.position + glm::vec3(0, 0.2f, 0),
                                Math::Euler(0.0f, spawn.yawDegrees, 0.0f));
  car->SetName(chosen->spec.name);
  car->SetTag("BodyPlayer");
  auto* controller = car->GetComponent<VehicleController>();
  // The car template brings the player's input; a bare car gets one here.
  auto* input = car->GetComponent<VehicleStandardInput>();
  if (!input) input = car->AddComponent<VehicleStandardInput>();
  car->AddComponent<DriveStats>();
  if (settings.autopilot) {
    input->SetEnabled(false);
    AttachAutopilot(*car, world.layout, settings.seed);
  }

  // Parked cars along the kerbs of the lanes around the start, to crash into.
  GameObject* parked = GameObject::Create("ParkedCars");
  std::vector<const CityLane*> nearby;
  for (const CityLane& lane : city.lanes) {
    glm::vec3 mid = (lane.start + lane.end) * 0.5f;
    if (glm::distance(mid, spawn.position) < 260.0f) nearby.push_back(&lane);
  }
  std::sort(nearby.begin(), nearby.end(), [&](const CityLane* a, const CityLane* b) {
    return glm::distance((a->start + a->end) * 0.5f, spawn.position) < glm::distance((b->start + b->end) * 0.5f, spawn.position);
  });
  // The Testing scene parks six cars unless the command line asks for another number.
  int toPark = settings.parkedCars < 0 ? 6 : settings.parkedCars;
  std::vector<glm::vec3> spots;
  for (int i = 0, placed = 0; placed < toPark && i < toPark * 4 && !nearby.empty(); ++i) {
    const CityLane& lane = *nearby[static_cast<size_t>(i) % nearby.size()];
    glm::vec3 dir = lane.Direction();
    glm::vec3 right(dir.z, 0.0f, -dir.x);
    float length = glm::distance(lane.start, lane.end);
    // Spread along the lane, kerb side, past the first metres of the stretch.
    float along = std::fmod(18.0f + 23.0f * static_cast<float>(i / static_cast<int>(nearby.size()) + 1) +
                                rng.Range(0.0f, 20.0f),
                            std::max(1.0f, length - 20.0f));
    glm::vec3 p = lane.start + dir * along + right * 1.3f + glm::vec3(0, 0.3f, 0);
    if (glm::distance(p, spawn.position) < 14.0f) continue;  // never on top of the player
    // Nor straight ahead of it: the player starts with an open road.
    glm::vec3 fromSpawn = p - spawn.position;
    glm::vec3 spawnForward = Math::Euler(0.0f, spawn.yawDegrees, 0.0f) * Math::kForward;
    float ahead = glm::dot(fromSpawn, spawnForward);
    if (ahead > 0.0f && ahead < 90.0f && glm::length(fromSpawn - spawnForward * ahead) < 4.5f) continue;
    bool crowded = std::any_of(spots.begin(), spots.end(), [&](glm::vec3 q) { return glm::distance(p, q) < 7.0f; });
    if (crowded) continue;
    spots.push_back(p);
    const VehicleSpec& spec = *carSpecs[static_cast<size_t>(rng.Int(0, static_cast<int>(carSpecs.size()) - 1))];
    const std::shared_ptr<const VehicleModel> model = VehicleTemplates::Find(spec.name, false);
    if (!model) continue;
    SpawnParkedCar(model, p, lane.YawDegrees() + rng.Range(-6.0f, 6.0f), &parked->transform());
    ++placed;
  }

  // The chase camera.
  GameObject* camObject = GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  auto* camera = camObject->AddComponent<Camera>();
  camera->farClipPlane = 900.0f;
  camera->fieldOfView = 60.0f;
  camObject->AddComponent<AudioListener>();
  auto* follow = camObject->AddComponent<VehicleCamera>();
  Transform* camTarget = car->transform().FindDeep(VehicleNames::kCamTarget);
  follow->target = camTarget ? camTarget->gameObject() : car;
  follow->obstacleMask = Layers::GetMask({"Map"});
  camObject->AddComponent<CameraPresets>();
  camObject->transform().SetPosition(car->transform().TransformPoint({0, 2.5f, -7.0f}));
  camObject->transform().LookAt(car->transform().position());

  // The speed readout.
  Canvas* canvas = ui::CreateCanvas("HUD");
  Image* panel = ui::CreatePanel("Speed Panel", &canvas->transform(), {1, 0}, {-150, 70}, {240, 84},
                                 Color(0.05f, 0.07f, 0.11f, 0.72f), 18);
  Text* speed = ui::CreateText("Speed", &panel->transform(), "0 km/h", 40, Color::White(), TextAnchor::MiddleCenter, true);
  speed->rectTransform().SetStretch({0, 0}, {1, 1}, {8, 8, 8, 8});
  auto* readout = canvas->gameObject()->AddComponent<SpeedReadout>();
  readout->car = controller;
  readout->text = speed;
  canvas->gameObject()->AddComponent<TouchControlsReveal>()->controls = BuildTouchControls(&canvas->transform());
}

void CollectTestingSceneStats() {
  CollectPlayerDrive();
  const auto [parkedCars, pushed] = CountParkedCars();
  RunStats::Set("testing", {{"parkedCars", parkedCars}, {"parkedCarsPushed", pushed}});
}
