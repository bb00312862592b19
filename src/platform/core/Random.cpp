/*
 * Expands one 64-bit seed into four 32-bit state words and steps them to produce a repeatable
 * stream. Int, value and the shape samplers all draw through NextU32, so each draw moves the same
 * state on. Int and the samplers redraw unsuitable results, so the number of steps a call takes
 * can vary.
 */
#include "platform/core/Random.h"

#include <cmath>
#include <utility>

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Rng::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero through the shifts and xors, and each draw would be 0.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::NextU32() {
  uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Rng::Int(int min, int max) {
  if (min > max) std::swap(min, max);
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
  // Lemire's multiply-shift with rejection: uniform without modulo bias.
  uint64_t m = static_cast<uint64_t>(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span. For a span of 6 it is 4, so low values 0 to 3 are redrawn, leaving
    // each result equally many inputs. The full int range gives 0 and accepts the first draw.
    uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(min + static_cast<int64_t>(m >> 32));
}

float Rng::value() {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

glm::vec3 Rng::insideUnitSphere() {
  for (;;) {
    glm::vec3 p(Range(-1, 1), Range(-1, 1), Range(-1, 1));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Rng::onUnitSphere() {
  for (;;) {
    glm::vec3 p = insideUnitSphere();
    float len = glm::length(p);
    // Near the centre the division would magnify rounding error, or divide by zero, so such points
    // are redrawn.
    if (len > 1e-3f) return p / len;
  }
}

glm::vec2 Rng::insideUnitCircle() {
  for (;;) {
    glm::vec2 p(Range(-1, 1), Range(-1, 1));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}
