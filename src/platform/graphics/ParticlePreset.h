// A particle system's settings as one table, written with designated initialisers and applied in one call:
//
//   const ParticlePreset sparks{.duration = 0.3f, .loop = false, .startSpeed = {3.0f, 8.5f}, ...};
//   sparks.Apply(*system);
//
// Every field starts at a new ParticleSystem's own value, so a table names only what it changes. Fields
// are in the system's order (designated initialisers must keep it).
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/graphics/Color.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ParticleSystem.h"

struct ParticlePreset {
  // main
  float duration = 5.0f;  // seconds of one cycle
  bool loop = true;
  bool playOnAwake = true;
  MinMax startLifetime{1.0f};  // seconds
  MinMax startSpeed{5.0f};     // m/s
  MinMax startSize{1.0f};      // metres
  Color startColor = Color::White();
  Color startColor2 = Color::White();
  float gravityModifier = 0.0f;
  float drag = 0.0f;  // fraction of speed lost per second
  int maxParticles = 1000;
  ParticleSystem::Space simulationSpace = ParticleSystem::Space::World;
  // emission
  float rateOverTime = 10.0f;  // particles per second
  std::vector<ParticleSystem::Burst> bursts;
  // shape
  ParticleSystem::Shape shape = ParticleSystem::Shape::Cone;
  float shapeRadius = 1.0f;  // metres
  float shapeAngle = 25.0f;  // cone half angle, degrees
  glm::vec3 shapeBox{1.0f};  // metres
  // over lifetime
  Color colorOverLifetimeStart = Color::White();
  Color colorOverLifetimeEnd = Color::White();
  float sizeOverLifetimeStart = 1.0f;
  float sizeOverLifetimeEnd = 1.0f;
  // renderer: null keeps the system's own material
  std::shared_ptr<Material> material;

  /// Writes every setting into `system`; its particles and whether it plays stay as they are.
  void Apply(ParticleSystem& system) const;
};
