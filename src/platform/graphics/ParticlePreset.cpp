/*
 * Copies a stored set of particle settings onto a particle system, overwriting what it had, while
 * the preset itself stays unchanged and can be applied to further systems.
 */
#include "platform/graphics/ParticlePreset.h"

void ParticlePreset::Apply(ParticleSystem& system) const {
  system.duration = duration;
  system.loop = loop;
  system.playOnAwake = playOnAwake;
  system.startLifetime = startLifetime;
  system.startSpeed = startSpeed;
  system.startSize = startSize;
  system.startColor = startColor;
  system.startColor2 = startColor2;
  system.gravityModifier = gravityModifier;
  system.drag = drag;
  system.maxParticles = maxParticles;
  system.simulationSpace = simulationSpace;
  system.rateOverTime = rateOverTime;
  system.bursts = bursts;
  system.shape = shape;
  system.shapeRadius = shapeRadius;
  system.shapeAngle = shapeAngle;
  system.shapeBox = shapeBox;
  system.colorOverLifetimeStart = colorOverLifetimeStart;
  system.colorOverLifetimeEnd = colorOverLifetimeEnd;
  system.sizeOverLifetimeStart = sizeOverLifetimeStart;
  system.sizeOverLifetimeEnd = sizeOverLifetimeEnd;
  // Alone among the settings, the material may be missing from a preset; the system then keeps its
  // own.
  if (material) system.material = material;
}
