/*
 * Places the camera from game time alone and stores no progress: until the last key it blends the
 * two keys around the current time, afterwards, or without keys, it circles orbitCentre.
 */
#include "scenes/CityFlight.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

void CityFlight::Apply() {
  const double t = Time::time();
  glm::vec3 pos, look;
  if (keys.empty() || t >= keys.back().time) {
    const double since = keys.empty() ? t : t - keys.back().time;
    // At 0.06 radians per second a full circle takes about 105 s.
    const float a = static_cast<float>(since * 0.06) + (keys.empty() ? 0.0f : OrbitStartAngle());
    pos = orbitCentre + glm::vec3(std::sin(a) * orbitRadius, orbitHeight, std::cos(a) * orbitRadius);
    look = orbitCentre;
  } else {
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    const Key& a = keys[i];
    const Key& b = keys[std::min(i + 1, keys.size() - 1)];
    float u = b.time > a.time ? static_cast<float>((t - a.time) / (b.time - a.time)) : 0.0f;
    // Eases in and out of each key: 0.25 becomes 0.0625 × 2.5, about 0.156.
    u = u * u * (3.0f - 2.0f * u);
    pos = Math::Lerp(a.position, b.position, u);
    look = Math::Lerp(a.lookAt, b.lookAt, u);
  }
  transform().SetPosition(pos);
  transform().LookAt(look);
}

float CityFlight::OrbitStartAngle() const {
  const glm::vec3 d = keys.back().position - orbitCentre;
  // x before z matches the sine and cosine in Apply; swapped, the camera would jump when the orbit
  // begins.
  return std::atan2(d.x, d.z);
}
