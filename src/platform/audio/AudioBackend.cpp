#include "platform/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>

float SpatialGain(float distance, float minDistance, float maxDistance) {
  minDistance = std::max(minDistance, 0.01f);
  maxDistance = std::max(maxDistance, minDistance);
  float d = std::clamp(distance, minDistance, maxDistance);
  return minDistance / d;
}

glm::vec3 SmoothedVelocity(glm::vec3 previous, glm::vec3 displacement, float seconds) {
  constexpr float kMaxSpeed = 120.0f;  // m/s; faster than any car of the game
  if (!(seconds > 1e-5f)) return previous;
  glm::vec3 v = displacement / seconds;
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || glm::length(v) > kMaxSpeed) {
    return glm::vec3(0.0f);
  }
  // A light low pass: frame times jitter, and the shift should not.
  return previous + (v - previous) * 0.5f;
}
