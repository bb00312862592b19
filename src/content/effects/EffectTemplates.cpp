/*
 * Builds short-lived effects and removes them again. Each recipe makes a root carrying an
 * EffectLifetime and hangs one child particle system on it per burst; the car explosion adds a
 * light. Once running, the lifetime component fades that light and destroys the root with its
 * children when the particles are gone or the time limit is reached. The materials are function
 * statics, so repeated effects share them.
 */
#include "content/effects/EffectTemplates.h"

#include <memory>
#include <vector>

#include "content/ContentLook.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ParticlePreset.h"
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

// One burst of `count` particles `atSeconds` into the effect, no looping, from a sphere: the preset gives
// the look, this the timing and the shape (it overrides what the preset says of them).
void Burst(GameObject& root, const char* name, int count, ParticlePreset look, float atSeconds = 0.0f) {
  GameObject* go = GameObject::Create(name, &root.transform());
  auto* ps = go->AddComponent<ParticleSystem>();
  // The preset arrives by value, so these overrides stay in this burst. The latest burst used
  // here, the smoke at 0.3, still falls within this duration.
  look.duration = 0.5f;
  look.loop = false;
  look.playOnAwake = true;
  look.maxParticles = count;
  // With no steady emission the burst is the only source of particles, which is why the maximum
  // can equal its count.
  look.rateOverTime = 0.0f;
  look.bursts = {{atSeconds, count}};
  look.shape = ParticleSystem::Shape::Sphere;
  look.Apply(*ps);
}

// Effects must start from here, as the component added is what cleans them up.
GameObject* Root(const char* name) {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<EffectLifetime>();
  return root;
}

// The scale stretches speeds, sizes and the source radius but not lifetimes, so small and large
// fireballs last equally long. The smoke gets half the count plus 4: 44 flames bring 26 puffs, 24
// bring 16.
void Fireball(GameObject& root, float scale, int count) {
  Burst(root, "Fireball", count,
        {.startLifetime = {0.45f, 1.0f}, .startSpeed = {1.5f * scale, 5.0f * scale},
         .startSize = {1.6f * scale, 3.2f * scale},
         .startColor = Color(1.0f, 0.85f, 0.4f, 1.0f), .startColor2 = Color(1.0f, 0.45f, 0.1f, 0.9f),
         .gravityModifier = -0.15f, .drag = 1.5f,
         .shapeRadius = 0.6f * scale,
         .colorOverLifetimeEnd = Color(0.5f, 0.08f, 0.02f, 0.0f), .sizeOverLifetimeEnd = 0.4f,
         .material = Glow()});
  // The smoke comes a moment after the flame, so the fireball is seen before the smoke hides it.
  Burst(root, "Smoke", count / 2 + 4,
        {.startLifetime = {2.0f, 3.6f}, .startSpeed = {0.8f * scale, 2.4f * scale},
         .startSize = {1.4f * scale, 2.4f * scale},
         .startColor = Color(0.16f, 0.16f, 0.17f, 0.6f), .startColor2 = Color(0.34f, 0.33f, 0.32f, 0.5f),
         .gravityModifier = -0.08f, .drag = 0.9f,
         .shapeRadius = 0.8f * scale,
         .colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f), .sizeOverLifetimeEnd = 2.6f,
         .material = Soot()},
        0.3f);
}

GameObject* CarExplosion() {
  GameObject* root = Root("CarExplosion");
  Fireball(*root, 1.3f, 44);
  Burst(*root, "Debris", 50,
        {.startLifetime = {0.6f, 1.5f}, .startSpeed = {6.0f, 15.0f}, .startSize = {0.08f, 0.18f},
         .startColor = Color(1.0f, 0.9f, 0.5f), .startColor2 = Color(1.0f, 0.55f, 0.15f),
         .gravityModifier = 1.0f, .drag = 0.3f,
         .shapeRadius = 0.4f,
         .colorOverLifetimeEnd = Color(1.0f, 0.3f, 0.05f, 0.0f),
         .material = Glow()});
  // The flash lights the street around the wreck for a moment.
  GameObject* flash = GameObject::Create("Flash", &root->transform());
  flash->transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
  auto* light = flash->AddComponent<Light>();
  light->type = LightType::Point;
  light->color = Color(1.0f, 0.62f, 0.25f);
  // This is the starting value that EffectLifetime stores and fades from. It handles a single
  // light, the first one found under the root.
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
  // A preset holds two start colours, so six colours take three systems, 66 pieces in all.
  for (const auto& pair : pairs) {
    Burst(*root, "Confetti", 22,
          {.startLifetime = {1.8f, 3.0f}, .startSpeed = {3.0f, 7.0f}, .startSize = {0.08f, 0.16f},
           .startColor = pair[0], .startColor2 = pair[1],
           .gravityModifier = 0.35f, .drag = 1.6f,
           .shapeRadius = 0.3f,
           .colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f),
           .material = Paper()});
  }
  return root;
}

GameObject* Repair() {
  GameObject* root = Root("RepairEffect");
  Burst(*root, "Sparkle", 14,
        {.startLifetime = {0.5f, 1.0f}, .startSpeed = {0.4f, 1.2f}, .startSize = {0.18f, 0.35f},
         .startColor = Color(0.55f, 1.0f, 0.55f), .startColor2 = Color(0.95f, 1.0f, 0.9f),
         .gravityModifier = -0.25f,
         .shapeRadius = 0.5f,
         .colorOverLifetimeEnd = Color(0.3f, 1.0f, 0.4f, 0.0f), .sizeOverLifetimeEnd = 0.2f,
         .material = Glow()});
  return root;
}

}  // namespace

// Remembers the full brightness once. Update scales this value, since scaling the light's current
// one would compound the fade from frame to frame.
void EffectLifetime::Start() {
  if (auto* light = GetComponentInChildren<Light>()) lightIntensity_ = light->intensity;
}

void EffectLifetime::Update() {
  age_ += Time::deltaTime();
  if (Light* light = GetComponentInChildren<Light>()) {
    // The fade is linear: if lightSeconds were 0.5, an age of 0.2 would leave 0.6, turning an
    // intensity of 4 into 2.4. Zero or less switches the light off at the first update.
    const float left = lightSeconds > 0.0f ? 1.0f - age_ / lightSeconds : 0.0f;
    if (left <= 0.0f) light->SetEnabled(false);
    else light->intensity = lightIntensity_ * left;
  }
  // An effect without particle systems counts as finished at its first update.
  bool alive = false;
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>()) alive = alive || ps->IsAlive();
  // The limit also ends effects whose particles are still alive. Smoke can last until 0.3 + 3.6 =
  // 3.9 seconds, so a lower limit cuts it short.
  if (!alive || age_ >= maxSeconds) Destroy(gameObject());
}

// Hands over the recipe functions themselves; no effect object is built by this method.
void EffectTemplates::RegisterAll(const std::function<void(const std::string&, Template::Recipe)>& add) {
  add("Effects/CarExplosion", CarExplosion);
  add("Effects/Explosion", Explosion);
  add("Effects/Confetti", Confetti);
  add("Effects/Repair", Repair);
}
