// The City scene's camera flight: through timed keys (a position and the point it looks at), eased between
// keys, then round and round the city for as long as the scene runs.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class CityFlight : public Component {
 public:
  struct Key {
    double time;  // game seconds since the scene began
    glm::vec3 position;
    glm::vec3 lookAt;
  };
  std::vector<Key> keys;  // in time order
  glm::vec3 orbitCentre{0.0f};
  float orbitRadius = 300.0f;  // metres
  float orbitHeight = 220.0f;  // metres above the centre

  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
  // The orbit starts where the last key left the camera.
  float OrbitStartAngle() const;
};
