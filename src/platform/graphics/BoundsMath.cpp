#include <cmath>

#include "platform/graphics/Mesh.h"

bool Bounds::Intersects(const Bounds& o) const {
  glm::vec3 d = glm::abs(o.center - center);
  glm::vec3 e = extents + o.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
  Bounds out;
  out.center = glm::vec3(m * glm::vec4(center, 1.0f));
  // Arvo: each new half extent is the sum of the absolute matrix terms times the old ones.
  for (int row = 0; row < 3; ++row) {
    out.extents[row] =
        std::fabs(m[0][row]) * extents.x + std::fabs(m[1][row]) * extents.y + std::fabs(m[2][row]) * extents.z;
  }
  return out;
}
