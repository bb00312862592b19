// PROVISIONAL stand-in until the lead's Mesh.h lands (same data API); replaced at merge.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half size
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
  void Encapsulate(glm::vec3 p);
  bool Contains(glm::vec3 p) const;
  static Bounds FromMinMax(glm::vec3 min, glm::vec3 max);
  bool Intersects(const Bounds& other) const;
  Bounds Transformed(const glm::mat4& m) const;
};

class Mesh {
 public:
  std::string name;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uv;
  std::vector<glm::vec4> colors;
  std::vector<uint32_t> indices;
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  void RecalculateNormals();
  void Clear();
  size_t triangleCount() const { return indices.size() / 3; }
  void MarkModified() { ++version_; }
  uint64_t version() const { return version_; }
  mutable std::shared_ptr<void> native;

 private:
  Bounds bounds_;
  uint64_t version_ = 1;
};
