// Seedable random numbers. `Random` is the game's global stream (seeded by --seed); `Rng` is an
// independent stream for generators that must not disturb it (the city, synthesised sounds).
// The generator is our own (xoshiro128**), so a seed gives the same numbers on every machine.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

class Rng {
 public:
  explicit Rng(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  /// Whole number in [min, max], both ends included (swapped when min > max).
  int Int(int min, int max);
  /// Float in [0, 1], both ends included.
  float value();
  /// Float in [min, max].
  float Range(float min, float max) { return min + (max - min) * value(); }
  bool Chance(float probability) { return value() < probability; }
  glm::vec3 insideUnitSphere();
  glm::vec3 onUnitSphere();
  glm::vec2 insideUnitCircle();

 private:
  uint32_t s_[4];
};

class Random {
 public:
  static void InitState(uint64_t seed) { rng_.Seed(seed); }
  /// Whole number in [min, max], both ends included.
  static int Int(int min, int max) { return rng_.Int(min, max); }
  static float Range(float min, float max) { return rng_.Range(min, max); }
  static float value() { return rng_.value(); }
  static glm::vec3 insideUnitSphere() { return rng_.insideUnitSphere(); }
  static glm::vec3 onUnitSphere() { return rng_.onUnitSphere(); }
  static glm::vec2 insideUnitCircle() { return rng_.insideUnitCircle(); }
  static Rng& stream() { return rng_; }

 private:
  static inline Rng rng_{1};
};
