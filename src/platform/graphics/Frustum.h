// The six planes of a camera's view volume, for culling renderers against their world bounds.
#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/graphics/Mesh.h"

class Frustum {
 public:
  /// Planes of the clip volume of `viewProjection` (GL convention, -w..w on every axis). Works for
  /// oblique projections too: the near plane is then the oblique one.
  static Frustum FromMatrix(const glm::mat4& viewProjection);

  /// True when the box is at least partly inside (conservative: a box near a corner may pass).
  bool Intersects(const Bounds& worldBounds) const;
  bool Contains(glm::vec3 point) const;
  /// Plane i as (normal, d) with normal pointing inward: left, right, bottom, top, near, far.
  const glm::vec4& plane(int i) const { return planes_[i]; }

 private:
  std::array<glm::vec4, 6> planes_{};
};
