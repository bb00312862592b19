// What the car models are drawn with: boxes, tubes and lofted shells at the models' detail, each appended
// into one mesh of the car's frame and then moved into the frame of the node that carries it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/vehicles/VehicleModel.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/MeshTools.h"

namespace VehicleDrawing {

// Vertex colours of the parts that are not painted.
constexpr Color kDark(0.07f, 0.07f, 0.08f);
constexpr Color kRubber(0.06f, 0.06f, 0.065f);
constexpr Color kSilver(0.72f, 0.74f, 0.77f);
constexpr Color kChrome(0.86f, 0.87f, 0.9f);
constexpr Color kPlate(0.92f, 0.92f, 0.86f);

/// A count of stations, ring points or segments at the models' detail, never under `least`.
int Detail(int full, int least);
/// Ring points of a loft at the models' detail: a multiple of four, so the ring keeps its bottom, its sides
/// and its top (the car's width and height stay whole).
int DetailRing(int full, int least);

glm::mat4 At(glm::vec3 position);
glm::mat4 At(glm::vec3 position, const glm::quat& rotation);
/// The rotation whose local axes are `x`, `y` and `z`.
glm::quat FromAxes(glm::vec3 x, glm::vec3 y, glm::vec3 z);

/// A MeshBuilder part appended into `mesh` at `placement` with `color`.
template <class Fn>
void Part(Mesh& mesh, const glm::mat4& placement, Color color, Fn&& build) {
  MeshBuilder builder;
  builder.SetColor(color);
  build(builder);
  auto part = builder.Build("part");
  MeshTools::Append(mesh, *part, placement);
}

/// A box of `size` (metres) centred on `centre`, its edges rounded by `round` metres when that is above 0.
void Box(Mesh& mesh, glm::vec3 centre, glm::vec3 size, Color color, float round = 0.0f);
/// A cylinder of `radius` from `from` to `to`.
void Tube(Mesh& mesh, glm::vec3 from, glm::vec3 to, float radius, Color color, int segments = 8);

/// `count` + 1 loft sections evenly from z `fromZ` to `toZ`, each filled in by `fill`.
template <class Fill>
std::vector<LoftSection> Stations(float fromZ, float toZ, int count, Fill&& fill) {
  std::vector<LoftSection> out;
  for (int i = 0; i <= count; ++i) {
    LoftSection section;
    section.z = fromZ + (toZ - fromZ) * static_cast<float>(i) / static_cast<float>(count);
    fill(section);
    out.push_back(section);
  }
  return out;
}

/// A mesh drawn in the car's frame, moved into the frame of the node at `pose` and finished as `name`.
std::shared_ptr<Mesh> Localize(Mesh&& carFrame, const VehiclePose& pose, const std::string& name);

}  // namespace VehicleDrawing
