#include "content/effects/EffectTemplates.h"

#include <memory>
#include <vector>

#include "content/ContentLook.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ParticleSystem.h"

namespace {

using ContentLook::ParticleMaterial;

const std::shared_ptr<Material>& Glow() {
  static const auto m = ParticleMaterial("Effect Glow", BlendMode::Additive);
  return m;
}
const std::shared_ptr<Material>& Soot() {
  static const auto m = ParticleMaterial("Effect Smoke", BlendMode::AlphaBlend);
  return m;
}
const std::shared_ptr<Material>& Paper() {
  static const auto m = ParticleMaterial("Effect Confetti", BlendMode::AlphaBlend);
  return m;
}

// One burst of `count` particles at the effect's start, no looping.
ParticleSystem* Burst(GameObject& root, const char* name, int count, const std::shared_ptr<Material>& material) {
  GameObject* go = GameObject::Create(name, &root.transform());
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->material = material;
  ps->loop = false;
  ps->playOnAwake = true;
  ps->duration = 0.5f;
  ps->rateOverTime = 0.0f;
  ps->bursts = {{0.0f, count}};
  ps->maxParticles = count;
  ps->shape = ParticleSystem::Shape::Sphere;
  return ps;
}

GameObject* Root(const char* name) {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<EffectLifetime>();
  return root;
}

void Fireball(GameObject& root, float scale, int count) {
  ParticleSystem* fire = Burst(root, "Fireball", count, Glow());
  fire->shapeRadius = 0.6f * scale;
  fire->startLifetime = {0.45f, 1.0f};
  fire->startSpeed = {1.5f * scale, 5.0f * scale};
  fire->startSize = {1.6f * scale, 3.2f * scale};
  fire->startColor = Color(1.0f, 0.85f, 0.4f, 1.0f);
  fire->startColor2 = Color(1.0f, 0.45f, 0.1f, 0.9f);
  fire->colorOverLifetimeEnd = Color(0.5f, 0.08f, 0.02f, 0.0f);
  fire->sizeOverLifetimeEnd = 0.4f;
  fire->drag = 1.5f;
  fire->gravityModifier = -0.15f;

  // The smoke comes a moment after the flame, so the fireball is seen before the smoke hides it.
  ParticleSystem* smoke = Burst(root, "Smoke", count / 2 + 4, Soot());
  smoke->bursts = {{0.3f, count / 2 + 4}};
  smoke->shapeRadius = 0.8f * scale;
  smoke->startLifetime = {2.0f, 3.6f};
  smoke->startSpeed = {0.8f * scale, 2.4f * scale};
  smoke->startSize = {1.4f * scale, 2.4f * scale};
  smoke->startColor = Color(0.16f, 0.16f, 0.17f, 0.6f);
  smoke->startColor2 = Color(0.34f, 0.33f, 0.32f, 0.5f);
  smoke->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
  smoke->sizeOverLifetimeEnd = 2.6f;
  smoke->gravityModifier = -0.08f;
  smoke->drag = 0.9f;
}

GameObject* CarExplosion() {
  GameObject* root = Root("CarExplosion");
  Fireball(*root, 1.3f, 44);
  ParticleSystem* debris = Burst(*root, "Debris", 50, Glow());
  debris->shapeRadius = 0.4f;
  debris->startLifetime = {0.6f, 1.5f};
  debris->startSpeed = {6.0f, 15.0f};
  debris->startSize = {0.08f, 0.18f};
  debris->startColor = Color(1.0f, 0.9f, 0.5f);
  debris->startColor2 = Color(1.0f, 0.55f, 0.15f);
  debris->colorOverLifetimeEnd = Color(1.0f, 0.3f, 0.05f, 0.0f);
  debris->gravityModifier = 1.0f;
  debris->drag = 0.3f;
  // The flash lights the street around the wreck for a moment.
  GameObject* flash = GameObject::Create("Flash", &root->transform());
  flash->transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
  auto* light = flash->AddComponent<Light>();
  light->type = LightType::Point;
  light->color = Color(1.0f, 0.62f, 0.25f);
  light->intensity = 4.0f;
  light->range = 22.0f;
  return root;
}

GameObject* Explosion() {
  GameObject* root = Root("Explosion");
  Fireball(*root, 0.8f, 24);
  return root;
}

GameObject* Confetti() {
  GameObject* root = Root("Confetti");
  const Color pairs[3][2] = {{Color(1.0f, 0.2f, 0.3f), Color(1.0f, 0.8f, 0.1f)},
                             {Color(0.2f, 0.55f, 1.0f), Color(0.3f, 0.9f, 0.4f)},
                             {Color(0.95f, 0.95f, 0.95f), Color(0.8f, 0.35f, 1.0f)}};
  for (const auto& pair : pairs) {
    ParticleSystem* ps = Burst(*root, "Confetti", 22, Paper());
    ps->shapeRadius = 0.3f;
    ps->startLifetime = {1.8f, 3.0f};
    ps->startSpeed = {3.0f, 7.0f};
    ps->startSize = {0.08f, 0.16f};
    ps->startColor = pair[0];
    ps->startColor2 = pair[1];
    ps->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    ps->gravityModifier = 0.35f;
    ps->drag = 1.6f;
  }
  return root;
}

GameObject* Repair() {
  GameObject* root = Root("RepairEffect");
  ParticleSystem* ps = Burst(*root, "Sparkle", 14, Glow());
  ps->shapeRadius = 0.5f;
  ps->startLifetime = {0.5f, 1.0f};
  ps->startSpeed = {0.4f, 1.2f};
  ps->startSize = {0.18f, 0.35f};
  ps->startColor = Color(0.55f, 1.0f, 0.55f);
  ps->startColor2 = Color(0.95f, 1.0f, 0.9f);
  ps->colorOverLifetimeEnd = Color(0.3f, 1.0f, 0.4f, 0.0f);
  ps->sizeOverLifetimeEnd = 0.2f;
  ps->gravityModifier = -0.25f;
  return root;
}

}  // namespace

void EffectLifetime::Start() {
  if (auto* light = GetComponentInChildren<Light>()) lightIntensity_ = light->intensity;
}

void EffectLifetime::Update() {
  age_ += Time::deltaTime();
  if (Light* light = GetComponentInChildren<Light>()) {
    const float left = lightSeconds > 0.0f ? 1.0f - age_ / lightSeconds : 0.0f;
    if (left <= 0.0f) light->SetEnabled(false);
    else light->intensity = lightIntensity_ * left;
  }
  bool alive = false;
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) alive = alive || ps->IsAlive();
  if (!alive || age_ >= maxSeconds) Destroy(gameObject());
}

void EffectTemplates::RegisterAll(const std::function<void(const std::string&, Template::Recipe)>& add) {
  add("Effects/CarExplosion", CarExplosion);
  add("Effects/Explosion", Explosion);
  add("Effects/Confetti", Confetti);
  add("Effects/Repair", Repair);
}
