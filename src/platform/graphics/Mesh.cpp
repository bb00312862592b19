/*
 * Maintains mesh arrays and the bounds, normals and version derived from them. After editing
 * vertices, recalculate the bounds and mark the mesh modified; RecalculateNormals does the marking
 * itself, RecalculateBounds does not. Releasing drops the arrays but keeps bounds and triangle
 * count.
 */
#include "platform/graphics/Mesh.h"

#include <algorithm>

void Bounds::Encapsulate(glm::vec3 p) {
  // A default box is a point at the origin, not an empty box: adding (4, 0, 0) gives centre x 2
  // and extent 2, so start from the first point instead.
  glm::vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
  center = (lo + hi) * 0.5f;
  extents = (hi - lo) * 0.5f;
}

bool Bounds::Contains(glm::vec3 p) const {
  glm::vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Bounds::FromMinMax(glm::vec3 lo, glm::vec3 hi) { return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

namespace {
size_t gReleasedBytes = 0;
}  // namespace

size_t Mesh::releasedBytes() { return gReleasedBytes; }

Mesh::Mesh(const Mesh& other) { *this = other; }

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  name = other.name;
  vertices = other.vertices;
  normals = other.normals;
  uv = other.uv;
  colors = other.colors;
  indices = other.indices;
  keepReadable = other.keepReadable;
  allowLod = other.allowLod;
  occluders = other.occluders;
  bounds_ = other.bounds_;
  released_ = other.released_;
  releasedTriangles_ = other.releasedTriangles_;
  version_ = other.version_;
  native = other.released_ ? other.native : nullptr;
  lod.reset();
  return *this;
}

void Mesh::ReleaseArrays() {
  if (keepReadable || released_) return;
  // Counted before the swaps below empty the indices, since triangleCount relies on it afterwards.
  releasedTriangles_ = indices.size() / 3;
  released_ = true;
  gReleasedBytes += vertices.capacity() * sizeof(glm::vec3) + normals.capacity() * sizeof(glm::vec3) +
                    uv.capacity() * sizeof(glm::vec2) + colors.capacity() * sizeof(glm::vec4) +
                    indices.capacity() * sizeof(uint32_t);
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<glm::vec3>().swap(vertices);
  std::vector<glm::vec3>().swap(normals);
  std::vector<glm::vec2>().swap(uv);
  std::vector<glm::vec4>().swap(colors);
  std::vector<uint32_t>().swap(indices);
}

void Mesh::RecalculateBounds() {
  if (released_) return;  // the arrays are gone; the bounds they had stay right
  if (vertices.empty()) {
    bounds_ = Bounds{};
    return;
  }
  glm::vec3 lo = vertices[0], hi = vertices[0];
  for (const glm::vec3& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), glm::vec3(0.0f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A triangle with an index out of range is skipped, so it cannot reach outside the arrays.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Clockwise front faces in a left-handed world: cross(b - a, c - a) points out of the front.
    glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    // The cross product's length is twice the triangle's area, so leaving it unnormalised weights
    // larger triangles more.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (glm::vec3& n : normals) {
    float len = glm::length(n);
    // Vertices with no usable triangle, or whose normals cancel out, point up instead of dividing
    // by zero.
    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
  }
  MarkModified();
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  indices.clear();
  // Lets the mesh be filled again, with triangles counted from the indices once more.
  released_ = false;
  releasedTriangles_ = 0;
  bounds_ = Bounds{};
  MarkModified();
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!ownMesh_) {
    // Only this filter's pointer changes, so other objects keep the shared mesh. Without one, it
    // starts from an empty mesh.
    sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
    ownMesh_ = true;
  }
  return sharedMesh;
}
