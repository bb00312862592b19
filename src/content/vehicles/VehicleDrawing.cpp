/*
 * Scales segment counts by the render setting for model detail, builds placement matrices and
 * appends primitives into a growing mesh through Part. Shapes are drawn in the car's frame first;
 * Localize then moves the result into its node's frame.
 */
#include "content/vehicles/VehicleDrawing.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/graphics/Graphics.h"

namespace VehicleDrawing {

int Detail(int full, int least) {
  return std::max(least, static_cast<int>(std::lround(static_cast<float>(full) * RenderSettings::heldModelDetail())));
}

// Rounds to the nearest multiple of four, halves upward: 13 gives 12, 14 gives 16. `least` has to
// be a multiple of four itself, since it is returned unrounded when it wins.
int DetailRing(int full, int least) { return std::max(least, (Detail(full, least) + 2) / 4 * 4); }

glm::mat4 At(glm::vec3 position) { return glm::translate(glm::mat4(1.0f), position); }
glm::mat4 At(glm::vec3 position, const glm::quat& rotation) {
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
}

glm::quat FromAxes(glm::vec3 x, glm::vec3 y, glm::vec3 z) { return glm::quat_cast(glm::mat3(x, y, z)); }

void Box(Mesh& mesh, glm::vec3 centre, glm::vec3 size, Color color, float round) {
  Part(mesh, At(centre), color, [&](MeshBuilder& builder) {
    if (round > 0.0f) builder.RoundedBox(size, round, Detail(2, 1)); else builder.Box(size);
  });
}

void Tube(Mesh& mesh, glm::vec3 from, glm::vec3 to, float radius, Color color, int segments) {
  segments = Detail(segments, 4);
  const glm::vec3 span = to - from;
  const float length = glm::length(span);
  if (length < 1e-4f) return;
  const glm::vec3 up = span / length;
  // A nearly vertical tube crosses with x instead of y, as the cross product of parallel vectors
  // is zero and can't be normalized.
  const glm::vec3 helper = std::fabs(up.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 x = glm::normalize(glm::cross(helper, up));
  const glm::vec3 z = glm::cross(x, up);
  Part(mesh, At((from + to) * 0.5f, FromAxes(x, up, z)), color,
       [&](MeshBuilder& builder) { builder.Cylinder(radius, length, segments, true); });
}

std::shared_ptr<Mesh> Localize(Mesh&& carFrame, const VehiclePose& pose, const std::string& name) {
  const glm::mat4 inverse = glm::inverse(pose.Matrix());
  Mesh out;
  MeshTools::Append(out, carFrame, inverse);
  return MeshTools::Finish(std::move(out), name);
}

}  // namespace VehicleDrawing
