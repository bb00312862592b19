/*
 * Builds a mesh triangle by triangle: boxes, rectangles and quads all break down into the longer
 * Tri, the one place where vertices are written. Corners are never shared between triangles, which
 * keeps each face's normal and colour its own. Finish hands the mesh over and so comes last.
 */
#include "city/CityFlatMesh.h"

#include "platform/graphics/MeshTools.h"

void CityFlatMesh::Tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color color) {
  auto uv = [&](glm::vec3 p) { return plainUv_ ? glm::vec2(0.0f, -1.0f) : glm::vec2(p.x * 0.1f, p.z * 0.1f); };
  Tri(a, b, c, color, uv(a), uv(b), uv(c));
}

void CityFlatMesh::Tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color color, glm::vec2 uvA, glm::vec2 uvB,
                       glm::vec2 uvC) {
  glm::vec3 normal = glm::cross(b - a, c - a);
  const float length = glm::length(normal);
  // The cross product of a triangle without area has almost no length; the upward normal avoids
  // dividing by zero.
  normal = length > 1e-12f ? normal / length : glm::vec3(0, 1, 0);
  const glm::vec3 corners[3] = {a, b, c};
  const glm::vec2 uv[3] = {uvA, uvB, uvC};
  for (int k = 0; k < 3; ++k) {
    // The index is the vertex count before the push, so it names the corner added on the next
    // line.
    mesh.indices.push_back(static_cast<uint32_t>(mesh.vertices.size()));
    mesh.vertices.push_back(corners[k]);
    mesh.normals.push_back(normal);
    mesh.uv.push_back(uv[k]);
    mesh.colors.push_back(color.vec4());
  }
}

void CityFlatMesh::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Color color) {
  Tri(a, b, c, color);
  Tri(a, c, d, color);
}

void CityFlatMesh::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Color color, glm::vec2 uvA,
                        glm::vec2 uvB, glm::vec2 uvC, glm::vec2 uvD) {
  Tri(a, b, c, color, uvA, uvB, uvC);
  Tri(a, c, d, color, uvA, uvC, uvD);
}

void CityFlatMesh::Up(const CityRect& r, float y, Color color) {
  Quad({r.min.x, y, r.min.y}, {r.min.x, y, r.max.y}, {r.max.x, y, r.max.y}, {r.max.x, y, r.min.y}, color);
}

void CityFlatMesh::Add(const CityMesh& source, Color color) {
  // The bound i + 2 leaves out an incomplete triple at the end of the list.
  for (size_t i = 0; i + 2 < source.indices.size(); i += 3) {
    Tri(source.vertices[source.indices[i]], source.vertices[source.indices[i + 1]],
        source.vertices[source.indices[i + 2]], color);
  }
}

void CityFlatMesh::Block(glm::vec2 min, glm::vec2 max, float y0, float y1, Color side, Color top) {
  const glm::vec3 a{min.x, y0, min.y}, b{max.x, y0, min.y}, c{max.x, y0, max.y}, d{min.x, y0, max.y};
  const glm::vec3 up{0, y1 - y0, 0};
  Quad(a, a + up, b + up, b, side);  // facing -z
  Quad(b, b + up, c + up, c, side);  // +x
  Quad(c, c + up, d + up, d, side);  // +z
  Quad(d, d + up, a + up, a, side);  // -x
  Up({min, max}, y1, top);
}

void CityFlatMesh::Solid(glm::vec2 min, glm::vec2 max, float y0, float y1) {
  // Only records bounds and adds no triangles, so it goes alongside Block and does not replace it.
  // A box without extent on some axis is dropped.
  if (max.x > min.x && max.y > min.y && y1 > y0) {
    mesh.occluders.push_back(Bounds::FromMinMax({min.x, y0, min.y}, {max.x, y1, max.y}));
  }
}

// Moves the mesh out, so size() and `mesh` no longer describe the result afterwards.
std::shared_ptr<Mesh> CityFlatMesh::Finish(const std::string& name) { return MeshTools::Finish(std::move(mesh), name); }
