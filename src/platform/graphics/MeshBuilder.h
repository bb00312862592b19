// Procedural meshes for the game's low-poly look: boxes, rounded boxes, cylinders, spheres, planes and
// extruded profiles, appended into one mesh with a placement and a vertex colour each, so that a prop of
// many parts is still one draw.
//
// Triangles wind clockwise seen from the front (the engine's convention); y is up, z forward.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/graphics/Color.h"
#include "platform/graphics/Mesh.h"

class MeshBuilder {
 public:
  /// Placement of the parts appended from now on (local to the mesh).
  void SetTransform(const glm::mat4& m) { transform_ = m; }
  void SetColor(Color c) { color_ = c.vec4(); }

  /// A box centred on the origin, flat faces.
  MeshBuilder& Box(glm::vec3 size);
  /// A box with edges rounded by `radius` (clamped to half the smallest side), smooth shading.
  MeshBuilder& RoundedBox(glm::vec3 size, float radius, int segments = 4);
  /// Upright along y, centred on the origin, capped. Flat sides look faceted, smooth sides round.
  MeshBuilder& Cylinder(float radius, float height, int segments = 16, bool smoothSides = true);
  MeshBuilder& Sphere(float radius, int rings = 8, int segments = 12);
  /// In the xz plane facing up, centred, with `tiles` repeats of the texture.
  MeshBuilder& Plane(float width, float depth, int subdivisions = 1, float tiles = 1.0f);
  /// A polygon in the xy plane (any simple polygon, either winding) extruded `depth` along z, centred on
  /// z = 0, capped at both ends. Flat shading.
  MeshBuilder& Extrusion(const std::vector<glm::vec2>& profile, float depth);
  /// Any triangle of four corners given clockwise seen from the front.
  MeshBuilder& Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);

  std::shared_ptr<Mesh> Build(std::string name) const;
  size_t vertexCount() const { return positions_.size(); }

  // one-part shortcuts
  static std::shared_ptr<Mesh> CreateBox(glm::vec3 size = glm::vec3(1.0f));
  static std::shared_ptr<Mesh> CreateRoundedBox(glm::vec3 size, float radius, int segments = 4);
  static std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int segments = 16);
  static std::shared_ptr<Mesh> CreateSphere(float radius, int rings = 8, int segments = 12);
  static std::shared_ptr<Mesh> CreatePlane(float width, float depth, int subdivisions = 1, float tiles = 1.0f);
  /// A unit quad in the xy plane facing -z (towards a camera looking along +z), for sprites and mirrors.
  static std::shared_ptr<Mesh> CreateQuad(glm::vec2 size = glm::vec2(1.0f));
  static std::shared_ptr<Mesh> CreateExtrusion(const std::vector<glm::vec2>& profile, float depth);

 private:
  uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv);
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { indices_.insert(indices_.end(), {a, b, c}); }

  glm::mat4 transform_{1.0f};
  glm::vec4 color_{1.0f};
  std::vector<glm::vec3> positions_, normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<glm::vec4> colors_;
  std::vector<uint32_t> indices_;
};

/// Ear-clipping triangulation of a simple polygon; indices into `polygon`, clockwise when the polygon is
/// seen with x right and y up. Degenerate input gives fewer (or no) triangles, never a crash.
std::vector<uint32_t> TriangulatePolygon(const std::vector<glm::vec2>& polygon);
