#include "content/vehicles/VehicleFittings.h"

#include <memory>

#include "platform/audio/AudioSource.h"
#include "content/ContentLook.h"
#include "content/ContentSprites.h"
#include "platform/graphics/FaceCamera.h"
#include "content/vehicles/VehicleNames.h"
#include "platform/core/Math.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ParticlePreset.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiFactory.h"
#include "platform/vehicle/MeshDamage.h"
#include "platform/vehicle/TireEffects.h"
#include "platform/vehicle/VehicleAudio.h"

namespace {

// One material per kind of effect for every car in the game.
using ContentLook::ParticleMaterial;

const std::shared_ptr<Material>& SparksMaterial() {
  static const auto m = ParticleMaterial("Car Sparks", BlendMode::Additive);
  return m;
}
const std::shared_ptr<Material>& SmokeMaterial() {
  static const auto m = ParticleMaterial("Car Smoke", BlendMode::AlphaBlend);
  return m;
}
const std::shared_ptr<Material>& FireMaterial() {
  static const auto m = ParticleMaterial("Car Fire", BlendMode::Additive);
  return m;
}
const std::shared_ptr<Material>& BoostMaterial() {
  static const auto m = ParticleMaterial("Car Boost", BlendMode::Additive);
  return m;
}

// Every effect waits for the game: none plays on waking, and each emits only once the car's effects play it.
ParticleSystem* AddEffect(Transform* at) { return at ? at->gameObject()->AddComponent<ParticleSystem>() : nullptr; }

using Shape = ParticleSystem::Shape;

// A shower of sparks from the point of impact, once per Play.
void Sparks(Transform* at) {
  ParticleSystem* ps = AddEffect(at);
  if (!ps) return;
  ParticlePreset{.duration = 0.3f, .loop = false, .playOnAwake = false,
                 .startLifetime = {0.18f, 0.5f}, .startSpeed = {3.0f, 8.5f}, .startSize = {0.04f, 0.1f},
                 .startColor = Color(1.0f, 0.93f, 0.55f), .startColor2 = Color(1.0f, 0.62f, 0.18f),
                 .gravityModifier = 1.0f, .drag = 0.6f, .maxParticles = 80,
                 .rateOverTime = 0.0f, .bursts = {{0.0f, 26}},
                 .shape = Shape::Sphere, .shapeRadius = 0.15f,
                 .colorOverLifetimeEnd = Color(1.0f, 0.35f, 0.05f, 0.0f), .sizeOverLifetimeEnd = 0.4f,
                 .material = SparksMaterial()}
      .Apply(*ps);
}

// Dark smoke rising from under the hood of a badly damaged car.
void Smoke(Transform* at) {
  ParticleSystem* ps = AddEffect(at);
  if (!ps) return;
  at->SetLocalRotation(Math::Euler(-90.0f, 0.0f, 0.0f));  // the cone emits along +z: turn it upwards
  ParticlePreset{.playOnAwake = false,
                 .startLifetime = {1.6f, 2.8f}, .startSpeed = {0.8f, 1.6f}, .startSize = {0.45f, 0.8f},
                 .startColor = Color(0.2f, 0.2f, 0.21f, 0.6f), .startColor2 = Color(0.35f, 0.35f, 0.36f, 0.5f),
                 .gravityModifier = -0.03f, .drag = 0.5f, .maxParticles = 60,
                 .rateOverTime = 12.0f,
                 .shapeRadius = 0.3f, .shapeAngle = 15.0f,
                 .colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f), .sizeOverLifetimeEnd = 3.0f,
                 .material = SmokeMaterial()}
      .Apply(*ps);
}

// Flames over the engine of a wrecked car.
void Fire(Transform* at) {
  ParticleSystem* ps = AddEffect(at);
  if (!ps) return;
  at->SetLocalRotation(Math::Euler(-90.0f, 0.0f, 0.0f));
  ParticlePreset{.playOnAwake = false,
                 .startLifetime = {0.45f, 0.9f}, .startSpeed = {1.2f, 2.6f}, .startSize = {0.5f, 0.9f},
                 .startColor = Color(1.0f, 0.75f, 0.25f, 0.9f), .startColor2 = Color(1.0f, 0.45f, 0.1f, 0.85f),
                 .maxParticles = 60,
                 .rateOverTime = 32.0f,
                 .shapeRadius = 0.45f, .shapeAngle = 12.0f,
                 .colorOverLifetimeEnd = Color(0.6f, 0.1f, 0.02f, 0.0f), .sizeOverLifetimeEnd = 0.3f,
                 .material = FireMaterial()}
      .Apply(*ps);
}

// A short blue-white flame out of an exhaust (the object already points backwards).
void Boost(Transform* at) {
  ParticleSystem* ps = AddEffect(at);
  if (!ps) return;
  ParticlePreset{.playOnAwake = false,
                 .startLifetime = {0.06f, 0.14f}, .startSpeed = {5.0f, 8.0f}, .startSize = {0.16f, 0.26f},
                 .startColor = Color(0.55f, 0.75f, 1.0f, 0.95f), .startColor2 = Color(0.85f, 0.9f, 1.0f, 0.9f),
                 .maxParticles = 24,
                 .simulationSpace = ParticleSystem::Space::Local,  // the flame stays on the exhaust at any speed
                 .rateOverTime = 70.0f,
                 .shapeRadius = 0.05f, .shapeAngle = 6.0f,
                 .colorOverLifetimeEnd = Color(1.0f, 0.5f, 0.15f, 0.0f), .sizeOverLifetimeEnd = 0.35f,
                 .material = BoostMaterial()}
      .Apply(*ps);
}

// The light bar's lamps: point lights switched off until the police car's effects flash them, so they
// cost nothing per pixel while off.
void BarLight(Transform* at, Color color) {
  if (!at) return;
  auto* light = at->gameObject()->AddComponent<Light>();
  light->type = LightType::Point;
  light->color = color;
  light->intensity = 2.5f;
  light->range = 12.0f;
  light->SetEnabled(false);
}

// Where the siren sounds from: a looping 3D source on the light bar, silent and without a clip until the
// police car's effects pick one and play it.
void Siren(Transform* at) {
  if (!at) return;
  auto* siren = at->gameObject()->AddComponent<AudioSource>();
  siren->spatial = true;
  siren->loop = true;
  siren->playOnAwake = false;
  siren->minDistance = 12.0f;
  siren->maxDistance = 300.0f;
}

// The small health bar over the car: a world-space canvas with a slider whose fill image the game tints,
// turned to the camera, hidden until the car becomes a traffic or police car.
void HealthBar(Transform& root, const VehicleModel& m) {
  constexpr float kMetresPerUnit = 0.012f;  // 120 x 14 units: 1.44 m x 0.17 m
  const glm::vec2 size(120.0f, 14.0f);
  Canvas* canvas = ui::CreateWorldCanvas(VehicleNames::kHealthBar, &root, size, kMetresPerUnit);
  canvas->transform().SetLocalPosition(m.healthBar);
  GameObject* go = canvas->gameObject();
  go->AddComponent<FaceCamera>();

  Image* back = ui::CreatePanel("Background", &go->transform(), {0.5f, 0.5f}, {0, 0}, size,
                                Color(0.05f, 0.06f, 0.08f, 0.8f), 6);
  back->raycastTarget = false;
  GameObject* sliderGo = ui::CreateStretched("HealthSlider", &go->transform(), {2, 2, 2, 2});
  GameObject* fillArea = ui::CreateStretched("Fill Area", &sliderGo->transform());
  // The fill shows the green bar as it is; the game swaps in the yellow and red ones as the car weakens.
  Image* fill = ui::CreatePanel("Fill", &fillArea->transform(), {0, 0}, {0, 0}, {0, 0}, Color::White(), 5);
  fill->sprite = ContentSprites::GreenBar();
  fill->type = Image::Type::Simple;
  fill->raycastTarget = false;
  fill->rectTransform().SetStretch({0, 0}, {1, 1});
  auto* slider = sliderGo->AddComponent<Slider>();
  slider->interactable = false;
  slider->fillRect = &fill->rectTransform();
  slider->SetRange(0.0f, m.spec.maxDamage);
  slider->SetValueWithoutNotify(m.spec.maxDamage);
  go->SetActive(false);
}

MeshFilter* FilterOf(Transform* t) { return t ? t->gameObject()->GetComponent<MeshFilter>() : nullptr; }

// The body and its panels dent; the lamps are pushed and turned as nodes. The panels dent in place: pushed
// back as nodes, a bumper hid behind the body's collider, which keeps its shape, and the bare body took
// every later crash (1 to 3 damage instead of the panel's 25 to 29). Only the shown meshes are listed, so a
// car copies just those when it first takes damage-ready form.
void Damage(GameObject& root) {
  static constexpr const char* kDenting[] = {VehicleNames::kBody,      VehicleNames::kDoorLeft,
                                             VehicleNames::kDoorRight, VehicleNames::kHood,
                                             VehicleNames::kTrunk,     VehicleNames::kBumperFront,
                                             VehicleNames::kBumperRear};
  static constexpr const char* kMoving[] = {VehicleNames::kHeadLights, VehicleNames::kTailLightLeft,
                                            VehicleNames::kTailLightRight};
  auto* damage = root.AddComponent<MeshDamage>();
  Transform& rt = root.transform();
  for (const char* name : kDenting) {
    if (MeshFilter* f = FilterOf(rt.FindDeep(name))) damage->meshes.emplace_back(f);
  }
  for (const char* name : kMoving) {
    if (Transform* t = rt.FindDeep(name)) damage->nodes.emplace_back(t->gameObject());
  }
}

}  // namespace

void VehicleFittings::Fit(GameObject& root, const VehicleModel& model) {
  Transform& rt = root.transform();
  Damage(root);
  // Sound stays off on a car that is only built: parked scenery makes no noise. Templates switch it on.
  root.AddComponent<VehicleAudio>()->SetEnabled(false);
  root.AddComponent<TireEffects>();

  Sparks(rt.FindDeep(VehicleNames::kSparks));
  Smoke(rt.FindDeep(VehicleNames::kSmoke));
  Fire(rt.FindDeep(VehicleNames::kFire));
  Boost(rt.FindDeep(VehicleNames::kLeftBoost));
  Boost(rt.FindDeep(VehicleNames::kRightBoost));
  if (model.spec.police) {
    BarLight(rt.FindDeep(VehicleNames::kRedLight), Color(1.0f, 0.08f, 0.05f));
    BarLight(rt.FindDeep(VehicleNames::kBlueLight), Color(0.1f, 0.3f, 1.0f));
    Siren(rt.FindDeep(VehicleNames::kLightBar));
  }
  HealthBar(rt, model);
}
