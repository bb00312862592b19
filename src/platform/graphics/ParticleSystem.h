// A CPU particle system: emission over time and in bursts from a shape, lifetime, speed, size, start
// colour, gravity, and colour and size over each particle's life. Simulated in game time after
// LateUpdate; drawn as camera-facing quads with its material ("Particle" shader).
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"

struct MinMax {
  float min = 1.0f;
  float max = 1.0f;
  MinMax() = default;
  MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant is a range of one value
  MinMax(float lo, float hi) : min(lo), max(hi) {}
};

class ParticleSystem : public Component {
 public:
  enum class Shape { Sphere, Hemisphere, Cone, Box };
  enum class Space { World, Local };
  struct Burst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
  };
  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float lifetime;
    float size;
    float rotation;
    Color color;
  };

  // main
  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = true;
  MinMax startLifetime{1.0f};
  MinMax startSpeed{5.0f};
  MinMax startSize{1.0f};
  /// Each particle takes a colour between these two (equal by default).
  Color startColor = Color::White();
  Color startColor2 = Color::White();
  float gravityModifier = 0.0f;
  float drag = 0.0f;  // fraction of speed lost per second
  int maxParticles = 1000;
  Space simulationSpace = Space::World;
  // emission
  float rateOverTime = 10.0f;
  std::vector<Burst> bursts;
  // shape (in the object's space, emitting along +z for the cone, outward for the sphere)
  Shape shape = Shape::Cone;
  float shapeRadius = 1.0f;
  float shapeAngle = 25.0f;  // cone half angle, degrees
  glm::vec3 shapeBox{1.0f};
  // over lifetime: start colour times a blend of these, size times a blend of these
  Color colorOverLifetimeStart = Color::White();
  Color colorOverLifetimeEnd = Color::White();
  float sizeOverLifetimeStart = 1.0f;
  float sizeOverLifetimeEnd = 1.0f;
  // renderer
  std::shared_ptr<Material> material;

  /// Starts (or restarts after a stop) emitting; particles alive stay.
  void Play();
  /// Stops emitting; with `clear` the particles vanish at once, otherwise they live out their lives.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  /// Emits `count` particles now, playing or not.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// World box around the live particles (their size included).
  Bounds bounds() const;

  /// Advances by `dt` game seconds (the render system calls it once a frame).
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EmitOne();
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0.0f;
  float emitDebt_ = 0.0f;
  size_t nextBurst_ = 0;
  Rng rng_{0x9e3779b9u};
};
