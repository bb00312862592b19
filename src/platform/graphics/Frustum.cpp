/*
 * Turns a matrix's clip inequalities into inward-facing planes, then tests boxes and points
 * against them. One plane with the shape wholly behind it is enough to reject.
 */
#include "platform/graphics/Frustum.h"

#include <cmath>
#include <glm/geometric.hpp>

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // Rows of the matrix (glm is column-major: m[col][row]).
  auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  // For example, -w <= x rearranges to dot(r3 + r0, point) >= 0.
  f.planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (auto& p : f.planes_) {
    float len = glm::length(glm::vec3(p));
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const auto& p : planes_) {
    glm::vec3 n(p);
    // The box's reach along n: extents (1, 2, 3) with n = (0, 1, 0) give 2.
    float r = b.extents.x * std::fabs(n.x) + b.extents.y * std::fabs(n.y) + b.extents.z * std::fabs(n.z);
    if (glm::dot(n, b.center) + p.w < -r) return false;
  }
  return true;
}

bool Frustum::Contains(glm::vec3 point) const {
  for (const auto& p : planes_) {
    if (glm::dot(glm::vec3(p), point) + p.w < 0.0f) return false;
  }
  return true;
}
