// The triangles the city's meshes and colliders are drawn with: flat-shaded, every face with its own three
// vertices and its face normal, coloured per face.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "city/CityLayout.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Mesh.h"

class CityFlatMesh {
 public:
  /// `plainUv` gives every face the uv (0, -1) unless it is set: a facade's plain wall.
  explicit CityFlatMesh(bool plainUv = false) : plainUv_(plainUv) {}

  /// A triangle, its uv the ground's (a tenth of x and z) or the plain wall's.
  void Tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color color);
  void Tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color color, glm::vec2 uvA, glm::vec2 uvB, glm::vec2 uvC);
  /// Corners clockwise seen from the front.
  void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Color color);
  void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Color color, glm::vec2 uvA, glm::vec2 uvB,
            glm::vec2 uvC, glm::vec2 uvD);
  /// A flat rectangle facing up at height y.
  void Up(const CityRect& r, float y, Color color);
  /// Every triangle of `source`, in one colour.
  void Add(const CityMesh& source, Color color);
  /// An upright box standing on y0 (sides and top; the underside is never seen).
  void Block(glm::vec2 min, glm::vec2 max, float y0, float y1, Color side, Color top);
  /// A solid box within what was built, for the camera's occlusion picture.
  void Solid(glm::vec2 min, glm::vec2 max, float y0, float y1);

  size_t size() const { return mesh.vertices.size(); }
  std::shared_ptr<Mesh> Finish(const std::string& name);

  Mesh mesh;

 private:
  bool plainUv_ = false;
};
