// The showroom: a dark studio at the world's origin where the chosen car turns under a key light and its
// fills. The floor is its own plain object so a mirror can be laid on it later.
#include <memory>
#include <string>

#include "content/ContentLook.h"
#include "garage/GarageViews.h"
#include "garage/Spawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/physics/Collider.h"

namespace {

constexpr float kFloorSize = 60.0f;     // m, square; reaches past the fog so no edge shows
constexpr float kPlinthRadius = 3.0f;   // m, the turntable's disc under the car
constexpr float kSpawnLift = 0.05f;     // m above the floor: the car settles onto it

GameObject* Lit(const std::string& name, Transform& parent, glm::vec3 position, glm::vec3 euler, LightType type,
                Color color, float intensity, float range) {
  GameObject* go = GameObject::Create(name, &parent);
  go->transform().SetPositionAndRotation(position, Math::Euler(euler));
  auto* light = go->AddComponent<Light>();
  light->type = type;
  light->color = color;
  light->intensity = intensity;
  light->range = range;
  return go;
}

/// A studio backdrop rather than the sky: a dark blue-grey fading into fog, with a cool ambient light so
/// the car's shadowed side still reads.
void SetStudioLook() {
  Environment& env = RenderSettings::environment();
  env = Environment{};
  env.skyZenith = Color::Hex(0x0b0f16);
  env.skyHorizon = Color::Hex(0x1c2431);
  env.skyGround = Color::Hex(0x0d1015);
  env.ambientSky = Color(0.34f, 0.38f, 0.46f);
  env.ambientGround = Color(0.16f, 0.16f, 0.18f);
  env.fog = true;
  env.fogColor = env.skyHorizon;
  env.fogStart = 14.0f;
  env.fogEnd = 34.0f;
}

void BuildFloor(Transform& root) {
  GameObject* floor = GameObject::Create("Showroom Floor", &root);
  floor->SetLayer(Layers::NameToLayer("Map"));
  auto concrete = Material::Create("Standard", "Showroom Floor", Color::Hex(0x262a31));
  concrete->SetFloat("_Glossiness", 0.55f);
  ContentLook::Attach(*floor, MeshBuilder::CreatePlane(kFloorSize, kFloorSize, 1), concrete);
  // The showroom car keeps its physics: the floor holds it up. The collider's top is the floor's surface.
  auto* slab = floor->AddComponent<BoxCollider>();
  slab->SetCenter({0.0f, -0.5f, 0.0f});
  slab->SetSize({kFloorSize, 1.0f, kFloorSize});

  // The turntable's disc, flush with the floor (the car turns, the disc is its stage).
  GameObject* plinth = GameObject::Create("Turntable Disc", &root);
  plinth->transform().SetLocalPosition({0.0f, 0.006f, 0.0f});
  auto disc = Material::Create("Standard", "Turntable Disc", Color::Hex(0x3a404a));
  disc->SetFloat("_Glossiness", 0.75f);
  ContentLook::Attach(*plinth, MeshBuilder::CreateCylinder(kPlinthRadius, 0.012f, 64), disc);
  GameObject* rim = GameObject::Create("Turntable Rim", &root);
  rim->transform().SetLocalPosition({0.0f, 0.003f, 0.0f});
  auto glow = Material::Create("Standard", "Turntable Rim", Color::Hex(0x6e5018));
  glow->EnableKeyword("_EMISSION");
  glow->SetColor("_EmissionColor", Color(0.28f, 0.18f, 0.04f));
  ContentLook::Attach(*rim, MeshBuilder::CreateCylinder(kPlinthRadius + 0.12f, 0.006f, 64), glow);
}

/// A warm key light from high at the front quarter, a cool fill from the other side, a rim light behind
/// the car for its outline, and a low bounce that lifts the bumpers and wheels.
void BuildLights(Transform& root) {
  GameObject* lights = GameObject::Create("Garage Lights", &root);
  Transform& at = lights->transform();
  Lit("Key Light", at, {0.0f, 8.0f, 0.0f}, {46.0f, 148.0f, 0.0f}, LightType::Directional, Color(1.0f, 0.94f, 0.84f),
      1.1f, 0.0f);
  Lit("Fill Light", at, {4.5f, 3.2f, 4.0f}, {}, LightType::Point, Color(0.62f, 0.74f, 1.0f), 1.4f, 11.0f);
  Lit("Rim Light", at, {-1.5f, 3.6f, -5.0f}, {}, LightType::Point, Color(1.0f, 0.86f, 0.62f), 1.6f, 10.0f);
  Lit("Bounce Light", at, {-3.5f, 0.8f, 3.5f}, {}, LightType::Point, Color(1.0f, 0.92f, 0.8f), 0.7f, 7.0f);
}

}  // namespace

GameObject* BuildShowroom() {
  GameObject* root = GameObject::Create("Showroom");
  SetStudioLook();
  BuildFloor(root->transform());
  BuildLights(root->transform());

  GameObject* spawnPoint = GameObject::Create("Spawn Point", &root->transform());
  spawnPoint->transform().SetLocalPosition({0.0f, kSpawnLift, 0.0f});
  auto* spawner = GameObject::Create("Spawner", &root->transform())->AddComponent<Spawner>();
  spawner->spawnPoint = spawnPoint;
  return root;
}
