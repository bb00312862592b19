#include "session/WorkshopGarage.h"

#include "content/ContentLook.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/physics/Collider.h"
#include "session/FreeRoamManagerCar.h"

namespace {

// Far enough below the street that no camera of the city sees it and no car falls into it.
constexpr glm::vec3 kGarageOrigin{0.0f, -400.0f, 0.0f};
constexpr glm::vec3 kRoomSize{14.0f, 6.0f, 14.0f};  // metres inside
constexpr float kWallThickness = 0.4f;

/// A box of the room, drawn only; the room's one solid piece is the floor under the car's spot.
void Slab(const char* name, Transform* parent, glm::vec3 centre, glm::vec3 size, const std::shared_ptr<Material>& material) {
  GameObject* slab = GameObject::Create(name, parent);
  const int map = Layers::NameToLayer("Map");
  if (map >= 0) slab->SetLayer(map);
  slab->transform().SetLocalPosition(centre);
  ContentLook::Attach(*slab, MeshBuilder::CreateBox(size), material);
}

void Lamp(Transform* parent, glm::vec3 at, float intensity) {
  GameObject* lamp = GameObject::Create("GarageLight", parent);
  lamp->transform().SetLocalPosition(at);
  auto* light = lamp->AddComponent<Light>();
  light->type = LightType::Point;
  light->color = Color(1.0f, 0.93f, 0.8f);
  light->intensity = intensity;
  light->range = 16.0f;
}

}  // namespace

void BuildWorkshopGarage(FreeRoamManagerCar& session, Transform* parent) {
  GameObject* garage = GameObject::Create("WorkshopGarage", parent);
  garage->transform().SetPosition(kGarageOrigin);
  Transform* g = &garage->transform();
  static const auto floor = Material::Create("Standard", "GarageFloor", Color(0.32f, 0.33f, 0.35f));
  static const auto walls = Material::Create("Standard", "GarageWalls", Color(0.72f, 0.7f, 0.64f));
  static const auto stripe = Material::Create("Standard", "GarageStripe", Color(0.95f, 0.7f, 0.1f));
  const glm::vec3 half = kRoomSize * 0.5f;
  const float t = kWallThickness;
  Slab("GarageFloor", g, {0.0f, -t * 0.5f, 0.0f}, {kRoomSize.x + 2 * t, t, kRoomSize.z + 2 * t}, floor);
  Slab("GarageCeiling", g, {0.0f, kRoomSize.y + t * 0.5f, 0.0f}, {kRoomSize.x + 2 * t, t, kRoomSize.z + 2 * t}, walls);
  Slab("GarageWallBack", g, {0.0f, half.y, -half.z - t * 0.5f}, {kRoomSize.x, kRoomSize.y, t}, walls);
  Slab("GarageWallFront", g, {0.0f, half.y, half.z + t * 0.5f}, {kRoomSize.x, kRoomSize.y, t}, walls);
  Slab("GarageWallLeft", g, {-half.x - t * 0.5f, half.y, 0.0f}, {t, kRoomSize.y, kRoomSize.z}, walls);
  Slab("GarageWallRight", g, {half.x + t * 0.5f, half.y, 0.0f}, {t, kRoomSize.y, kRoomSize.z}, walls);
  // The yellow bay lines the car stands between, and a band along the walls.
  Slab("GarageBayLeft", g, {-1.6f, 0.01f, 0.0f}, {0.15f, 0.02f, 6.0f}, stripe);
  Slab("GarageBayRight", g, {1.6f, 0.01f, 0.0f}, {0.15f, 0.02f, 6.0f}, stripe);
  Slab("GarageBand", g, {0.0f, 1.2f, -half.z + 0.05f}, {kRoomSize.x, 0.3f, 0.1f}, stripe);
  Lamp(g, {0.0f, kRoomSize.y - 0.6f, 0.0f}, 3.5f);
  Lamp(g, {-4.0f, kRoomSize.y - 0.8f, 4.0f}, 2.5f);
  Lamp(g, {4.0f, kRoomSize.y - 0.8f, -4.0f}, 2.5f);

  GameObject* spot = GameObject::Create("WorkshopGarageCarPos", g);
  spot->transform().SetLocalPosition({0.0f, 0.3f, 0.0f});
  session.workshopGarageCarPos = spot;
  // What the car stands on in the garage. It is switched on only while a car is in the garage: one more
  // body in the physics world from the start would shift every crash in the street a little.
  GameObject* solidFloor = GameObject::Create(kGarageFloorSolid, &spot->transform());
  solidFloor->transform().SetLocalPosition({0.0f, -0.3f - t * 0.5f, 0.0f});
  solidFloor->AddComponent<BoxCollider>()->SetSize({kRoomSize.x, t, kRoomSize.z});
  solidFloor->SetActive(false);

  // A three-quarter view of the car's front from a corner of the room.
  GameObject* cameraObject = GameObject::Create("WorkshopCamera", g);
  const glm::vec3 eye{4.6f, 2.4f, 5.2f}, look{0.0f, 0.6f, 0.0f};
  cameraObject->transform().SetLocalPosition(eye);
  cameraObject->transform().LookAt(kGarageOrigin + look);
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 50.0f;
  camera->farClipPlane = 60.0f;
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color(0.1f, 0.1f, 0.12f, 1.0f);
  camera->cullingMask &= ~Layers::GetMask({"Minimap"});
  cameraObject->AddComponent<AudioListener>();
  session.workshopCamera = camera;
  session.repairEffectTemplate = Resources::Load("Effects/Repair");
}
