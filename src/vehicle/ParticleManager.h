// A car's effects, on its "Effects" child: sparks where it hits something, smoke while it is badly
// damaged, fire once it is wrecked, and the nitro's flames and roar. The damage model and the nitro ask for
// them; every role initialises them, which leaves them all off.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class AudioSource;
class ParticleSystem;

class ParticleManager : public Component {
 public:
  Ref<ParticleSystem> sparksPS;                   // template
  std::vector<Ref<ParticleSystem>> smokeParticles;  // template
  std::vector<Ref<ParticleSystem>> fireParticles;   // template
  std::vector<Ref<ParticleSystem>> boostParticles;  // the two exhaust flames, gathered by Init
  Ref<AudioSource> boostAudioSource;              // template; may be none

  /// Gathers the boost flames ("LeftBoostParticle", then "RightBoostParticle") and stops fire, smoke and
  /// boost.
  void Init();
  /// A shower of sparks at `contactPoint` (world space).
  void ImpactParticles(glm::vec3 contactPoint);
  void PlaySmokeParticles();
  /// Stopping lets the particles already out live their lives; so do the other stops.
  void StopSmokeParticles();
  void PlayFireParticles();
  void StopFireParticles();
  /// The flames and the roar (when there is a source).
  void PlayBoostParticle();
  void StopBoostParticles();
};
