#include "vehicle/ParticleManager.h"

#include "content/vehicles/VehicleNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/graphics/ParticleSystem.h"

namespace {

void PlayAll(const std::vector<Ref<ParticleSystem>>& systems) {
  for (const Ref<ParticleSystem>& ps : systems)
    if (ps) ps->Play();
}

void StopAll(const std::vector<Ref<ParticleSystem>>& systems) {
  for (const Ref<ParticleSystem>& ps : systems)
    if (ps) ps->Stop();
}

}  // namespace

void ParticleManager::Init() {
  boostParticles.clear();
  for (const char* name : {VehicleNames::kLeftBoost, VehicleNames::kRightBoost}) {
    Transform* t = transform().FindDeep(name);
    if (ParticleSystem* ps = t ? t->gameObject()->GetComponent<ParticleSystem>() : nullptr) boostParticles.emplace_back(ps);
  }
  StopFireParticles();
  StopSmokeParticles();
  StopBoostParticles();
}

void ParticleManager::ImpactParticles(glm::vec3 contactPoint) {
  if (!sparksPS) return;
  Transform& t = sparksPS->transform();
  t.SetPosition(contactPoint);
  // Looks along the point's direction from the world's origin, that same direction up: a zero or collinear
  // pair falls back to another axis.
  const float length = glm::length(contactPoint);
  const glm::vec3 direction = length > 0.0f ? contactPoint / length : glm::vec3(0.0f);
  t.SetRotation(Math::LookRotation(direction, direction));
  sparksPS->Play();
}

void ParticleManager::PlaySmokeParticles() { PlayAll(smokeParticles); }
void ParticleManager::StopSmokeParticles() { StopAll(smokeParticles); }
void ParticleManager::PlayFireParticles() { PlayAll(fireParticles); }
void ParticleManager::StopFireParticles() { StopAll(fireParticles); }

void ParticleManager::PlayBoostParticle() {
  // Play restarts a clip from its start: the roar only starts when it is not already going.
  if (boostAudioSource && !boostAudioSource->isPlaying()) boostAudioSource->Play();
  PlayAll(boostParticles);
}

void ParticleManager::StopBoostParticles() {
  if (boostAudioSource && boostAudioSource->isPlaying()) boostAudioSource->Stop();
  StopAll(boostParticles);
}
