// Mesh helpers of the procedural builders: lofted shells (a car body is a row of rounded cross-sections),
// appending one mesh into another under a placement, and painting vertex colours.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/graphics/Color.h"
#include "platform/graphics/Mesh.h"

/// One cross-section of a loft: a rounded rectangle ("squircle") across x and y at depth z.
struct LoftSection {
  float z = 0.0f;
  float halfWidthBottom = 1.0f;  // half width at the lowest point of the section
  float halfWidthTop = 1.0f;     // half width at the highest point (tumblehome of a cabin)
  float bottom = 0.0f;
  float top = 1.0f;
};

class MeshTools {
 public:
  /// A closed shell through `sections` (ordered by growing z), each ring of `ringPoints` points, capped at
  /// both ends. `roundness` 2 is an ellipse, larger values square the section off (4 is a rounded box).
  static void AppendLoft(Mesh& mesh, const std::vector<LoftSection>& sections, int ringPoints, float roundness,
                         Color color);
  /// Appends `source` moved by `placement`, its vertices tinted by `color` (multiplied into its own).
  static void Append(Mesh& mesh, const Mesh& source, const glm::mat4& placement, Color color = Color::White());
  /// Fills missing normals, uv and colours so that every vertex has all four.
  static void Complete(Mesh& mesh);
  /// Cuts every triangle with an edge longer than `maxLength` (asked at the edge's midpoint) in two at the
  /// middle of that edge, the longest such edge first, until no edge is too long. Whether an edge is cut
  /// rests on the edge alone, so triangles that share one cut it at the same points and no crack opens
  /// between them. Attributes are interpolated (normals renormalised); completes the mesh first.
  static void SplitLongEdges(Mesh& mesh, const std::function<float(const glm::vec3&)>& maxLength);
  /// Finishes a built mesh: complete attributes and bounds.
  static std::shared_ptr<Mesh> Finish(Mesh&& mesh, const std::string& name);
};
