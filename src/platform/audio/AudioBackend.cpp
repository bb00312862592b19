#include "platform/audio/AudioBackend.h"

#include <algorithm>

float SpatialGain(float distance, float minDistance, float maxDistance) {
  minDistance = std::max(minDistance, 0.01f);
  maxDistance = std::max(maxDistance, minDistance);
  float d = std::clamp(distance, minDistance, maxDistance);
  return minDistance / d;
}
