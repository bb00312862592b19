#pragma once
// The city's own random stream. The layout must come out identical on every machine and standard library
// for a given seed, so the draws are defined here (splitmix64) instead of by <random>'s distributions.

#include <cstdint>
#include <utility>
#include <vector>

class CityRandom {
 public:
  explicit CityRandom(std::uint64_t seed) : state(seed) {}

  std::uint64_t NextU64() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, 1).
  float Value() { return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f); }
  float Range(float min, float max) { return min + (max - min) * Value(); }
  /// Uniform whole number from min to max, both included.
  int Int(int min, int maxInclusive) {
    if (maxInclusive <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(maxInclusive - min) + 1;
    return min + static_cast<int>(NextU64() % span);
  }
  bool Chance(float probability) { return Value() < probability; }

  template <typename T>
  void Shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) {
      std::swap(items[i - 1], items[static_cast<std::size_t>(Int(0, static_cast<int>(i) - 1))]);
    }
  }

 private:
  std::uint64_t state;
};
