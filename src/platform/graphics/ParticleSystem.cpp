/*
 * Simulates particles on the CPU, from birth to the box used for culling. Simulate first ages,
 * moves and removes the live ones, then emits by rate and burst through Emit, where EmitOne draws
 * each particle's start from rng_. Particles outlast emission unless cleared, and playing_ holds
 * until Simulate finds none left. OnEnable and OnDisable bracket the time the render system keeps
 * a pointer to this object.
 */
#include "platform/graphics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/graphics/RenderSystem.h"

void ParticleSystem::Awake() {
  rng_.Seed(static_cast<uint64_t>(GetInstanceID()) * 2654435761u + 17u);
  if (!material) material = Material::Create("Particle", "Default-Particle");
}

void ParticleSystem::OnEnable() {
  RenderSystem::Get().AddParticles(this);
  if (playOnAwake && !playing_) Play();
}

void ParticleSystem::OnDisable() {
  if (auto* rs = Engine::GetSystem<RenderSystem>()) rs->RemoveParticles(this);
}

void ParticleSystem::Play() {
  // Play during emission leaves the cycle running; only a stopped or finished one starts over.
  if (!playing_ || !emitting_) {
    cycleTime_ = 0.0f;
    nextBurst_ = 0;
    emitDebt_ = 0.0f;
  }
  playing_ = true;
  emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
  playing_ = !particles_.empty();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // At the cap a new particle is dropped, not queued; a negative cap counts as zero.
  if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
  glm::vec3 pos(0.0f), dir(0, 0, 1);
  switch (shape) {
    case Shape::Sphere:
    case Shape::Hemisphere: {
      dir = rng_.onUnitSphere();
      if (shape == Shape::Hemisphere) dir.z = std::abs(dir.z);
      pos = dir * shapeRadius * rng_.value();
      break;
    }
    case Shape::Cone: {
      glm::vec2 disc = rng_.insideUnitCircle();
      // One disc sample sets both place and tilt, so paths fan out: at 25 degrees a rim sample
      // leans 25, one halfway out about 13. The clamp keeps the tangent finite.
      float spread = std::tan(Math::Clamp(shapeAngle, 0.0f, 89.0f) * Math::kDeg2Rad);
      pos = glm::vec3(disc * shapeRadius, 0.0f);
      dir = glm::normalize(glm::vec3(disc * spread, 1.0f));
      break;
    }
    case Shape::Box: {
      pos = glm::vec3(rng_.Range(-0.5f, 0.5f), rng_.Range(-0.5f, 0.5f), rng_.Range(-0.5f, 0.5f)) * shapeBox;
      dir = glm::vec3(0, 0, 1);
      break;
    }
  }
  Particle p;
  float speed = rng_.Range(startSpeed.min, startSpeed.max);
  if (simulationSpace == Space::World) {
    const glm::mat4& m = transform().localToWorldMatrix();
    p.position = glm::vec3(m * glm::vec4(pos, 1.0f));
    // Only rotation turns the velocity, so the object's scale moves the spawn point but not the
    // speed.
    p.velocity = transform().rotation() * dir * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.age = 0.0f;
  p.lifetime = std::max(1e-3f, rng_.Range(startLifetime.min, startLifetime.max));
  p.size = std::max(0.0f, rng_.Range(startSize.min, startSize.max));
  p.rotation = rng_.Range(0.0f, 2.0f * Math::kPi);
  p.color = Color::Lerp(startColor, startColor2, rng_.value());
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt >= 0.0f) || !std::isfinite(dt)) return;
  // age and move
  const glm::vec3 gravity = glm::vec3(0, -9.81f, 0) * gravityModifier;
  // Drag 2 over 0.1 s keeps 0.8 of the velocity; the floor at zero stops a long step from
  // reversing it.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  // emit
  if (emitting_) {
    float before = cycleTime_;
    cycleTime_ += dt;
    // Fractions carry over: at 10 per second and 0.016 s steps, the seventh step reaches 1.12,
    // emits one and leaves 0.12.
    emitDebt_ += rateOverTime * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(std::min(n, std::max(0, maxParticles)));
    // Bursts must be listed in ascending time, as a later one holds back those behind it.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_) {
      if (bursts[nextBurst_].time >= before || before == 0.0f) Emit(bursts[nextBurst_].count);
      ++nextBurst_;
    }
    if (cycleTime_ >= duration) {
      if (loop) {
        cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
        nextBurst_ = 0;
      } else {
        emitting_ = false;
      }
    }
  }
  playing_ = emitting_ || !particles_.empty();
}

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return Bounds{transform().position(), glm::vec3(0.0f)};
  const bool local = simulationSpace == Space::Local;
  const glm::mat4& m = transform().localToWorldMatrix();
  float maxSize = 0.0f;
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const auto& p : particles_) {
    glm::vec3 c = local ? glm::vec3(m * glm::vec4(p.position, 1.0f)) : p.position;
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
    maxSize = std::max(maxSize, p.size);
  }
  // Half the largest size times the larger end factor: size 2 with factors 1 and 3 grows each side
  // by 3.
  float grow = maxSize * std::max(std::abs(sizeOverLifetimeStart), std::abs(sizeOverLifetimeEnd)) * 0.5f;
  return Bounds::FromMinMax(lo - glm::vec3(grow), hi + glm::vec3(grow));
}
