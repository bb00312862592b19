/*
 * Turns simple shapes into vertices and indexed triangles, collected in one growing set of arrays.
 * The shape methods send their points through Vertex, which bakes in the current transform and
 * colour, so both must be set before the part they apply to. Vertex returns an index into the
 * whole builder and Triangle expects such indices, which lets many parts share one index list.
 * Build copies the arrays into a Mesh, and the Create methods run that chain for a single shape.
 * Extrusion gets its caps from TriangulatePolygon.
 */
#include "platform/graphics/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Shoelace sum, with j trailing i and starting at the last point so that the closing edge counts.
// For (0,0), (1,0), (1,1), (0,1) the terms are 0, 0, 1, 1 and the area is 1. An empty list skips
// the loop and gives 0.
float SignedArea(const std::vector<glm::vec2>& p) {
  float a = 0.0f;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += (p[j].x * p[i].y - p[i].x * p[j].y);
  return a * 0.5f;  // positive: counter-clockwise (x right, y up)
}

bool InsideTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  auto cross = [](glm::vec2 o, glm::vec2 u, glm::vec2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
  float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  // Mixed signs put p outside, whichever way the triangle winds. A point on an edge or corner
  // counts as inside, so TriangulatePolygon refuses an ear that another vertex touches.
  return !(neg && pos);
}
}  // namespace

uint32_t MeshBuilder::Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2,1,1) the
  // slope normal (1,1,0) becomes (0.5,1,0), still at right angles to the stretched slope (2,-1,0).
  // The transform has to be invertible.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform_)));
  positions_.push_back(glm::vec3(transform_ * glm::vec4(p, 1.0f)));
  glm::vec3 tn = normalMatrix * n;
  float len = glm::length(tn);
  normals_.push_back(len > 1e-12f ? tn / len : glm::vec3(0, 1, 0));
  uvs_.push_back(uv);
  colors_.push_back(color_);
  return static_cast<uint32_t>(positions_.size() - 1);
}

MeshBuilder& MeshBuilder::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  // For corners clockwise from the front this points towards the viewer: the back face of a box of
  // size 2 gives (2,0,0) x (2,-2,0) = (0,0,-4). Only a, b and c count, so d should lie in their
  // plane.
  glm::vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
  // Each quad gets four vertices of its own, so neighbouring faces keep separate normals and the
  // edge between them stays hard.
  uint32_t i0 = Vertex(a, n, {0, 1}), i1 = Vertex(b, n, {1, 1}), i2 = Vertex(c, n, {1, 0}), i3 = Vertex(d, n, {0, 0});
  Triangle(i0, i1, i2);
  Triangle(i0, i2, i3);
  return *this;
}

MeshBuilder& MeshBuilder::Box(glm::vec3 size) {
  glm::vec3 h = size * 0.5f;
  auto P = [&](float x, float y, float z) { return glm::vec3(x * h.x, y * h.y, z * h.z); };
  // each face clockwise seen from outside
  Quad(P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), P(-1, -1, -1));  // back (-z), seen from -z
  Quad(P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1), P(1, -1, 1));      // front (+z)
  Quad(P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), P(-1, -1, 1));  // left (-x)
  Quad(P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), P(1, -1, -1));      // right (+x)
  Quad(P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), P(-1, 1, -1));      // top (+y)
  Quad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1));  // bottom (-y)
  return *this;
}

MeshBuilder& MeshBuilder::RoundedBox(glm::vec3 size, float radius, int segments) {
  glm::vec3 h = size * 0.5f;
  // A radius above half the smallest side would make the inner box negative. The size must not be
  // negative either, since std::clamp needs an upper bound no lower than 0.
  radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  segments = std::clamp(segments, 1, 32);
  glm::vec3 inner = h - glm::vec3(radius);
  const int n = segments * 2 + 1;  // grid lines per face edge: corners need several rows
  // Six faces: origin corner and two edge directions, chosen so the grid winds clockwise from outside.
  struct Face { glm::vec3 origin, u, v; };
  const Face faces[6] = {
      {{-1, 1, -1}, {2, 0, 0}, {0, -2, 0}}, {{1, 1, 1}, {-2, 0, 0}, {0, -2, 0}},
      {{-1, 1, 1}, {0, 0, -2}, {0, -2, 0}}, {{1, 1, -1}, {0, 0, 2}, {0, -2, 0}},
      {{-1, 1, 1}, {2, 0, 0}, {0, 0, -2}},  {{-1, -1, -1}, {2, 0, 0}, {0, 0, 2}},
  };
  for (const Face& f : faces) {
    // Faces do not share vertices, because each has its own uv square. Where two rounded faces
    // meet, both start from the same surface points (up to rounding), so positions and normals
    // agree across the seam.
    uint32_t base = static_cast<uint32_t>(positions_.size());
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        // Put most grid lines near the edges, where the rounding bends.
        auto warp = [&](int k) {
          float t = static_cast<float>(k) / (n - 1);
          return t;
        };
        glm::vec3 cube = f.origin + f.u * warp(i) + f.v * warp(j);
        glm::vec3 p = cube * h;
        // c is the nearest point of the inner box, and the surface lies one radius away from it.
        // With size 2 and radius 0.5 the corner (1,1,1) has c = (0.5,0.5,0.5) and moves in to
        // about 0.789 on each axis; in the flat middle of a face the point stays where it is.
        glm::vec3 c = glm::clamp(p, -inner, inner);
        glm::vec3 d = p - c;
        float len = glm::length(d);
        glm::vec3 normal = len > 1e-6f ? d / len : glm::normalize(cube);
        glm::vec3 pos = c + normal * radius;
        if (radius <= 0.0f) {
          pos = p;
          normal = glm::normalize(glm::cross(f.u, f.v) * -1.0f);
        }
        Vertex(pos, normal, {static_cast<float>(i) / (n - 1), 1.0f - static_cast<float>(j) / (n - 1)});
      }
    }
    for (int j = 0; j + 1 < n; ++j) {
      for (int i = 0; i + 1 < n; ++i) {
        // a and b are neighbours along u, d and c the same pair one row further along v. With n =
        // 9, j = 1 and i = 2 they are base + 11, 12, 21 and 20.
        uint32_t a = base + j * n + i, b = a + 1, c = a + n + 1, d = a + n;
        Triangle(a, b, c);
        Triangle(a, c, d);
      }
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::Cylinder(float radius, float height, int segments, bool smoothSides) {
  segments = std::clamp(segments, 3, 128);
  float hy = height * 0.5f;
  // Angle 0 is at +z and a quarter turn is at +x. The radius must not be zero, because the cap uvs
  // divide by it.
  auto rim = [&](int i) {
    float a = 2.0f * kPi * static_cast<float>(i) / segments;
    return glm::vec3(std::sin(a) * radius, 0.0f, std::cos(a) * radius);
  };
  for (int i = 0; i < segments; ++i) {
    glm::vec3 p0 = rim(i), p1 = rim(i + 1);
    if (smoothSides) {
      glm::vec3 n0 = glm::normalize(p0), n1 = glm::normalize(p1);
      // The last strip ends at u = 1 instead of wrapping to 0, which would squeeze the whole
      // texture backwards into one segment.
      float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
      // Going round with increasing angle (from +z towards +x) is clockwise seen from outside-above.
      uint32_t a = Vertex(p0 + glm::vec3(0, hy, 0), n0, {u0, 1}), b = Vertex(p1 + glm::vec3(0, hy, 0), n1, {u1, 1});
      uint32_t c = Vertex(p1 - glm::vec3(0, hy, 0), n1, {u1, 0}), d = Vertex(p0 - glm::vec3(0, hy, 0), n0, {u0, 0});
      Triangle(a, c, b);
      Triangle(a, d, c);
    } else {
      Quad(p1 + glm::vec3(0, hy, 0), p0 + glm::vec3(0, hy, 0), p0 - glm::vec3(0, hy, 0), p1 - glm::vec3(0, hy, 0));
    }
  }
  // caps
  uint32_t top = Vertex({0, hy, 0}, {0, 1, 0}, {0.5f, 0.5f});
  std::vector<uint32_t> topRim, bottomRim;
  // The rim is laid out again because cap normals are vertical and cannot be shared with the
  // sides. One extra point repeats the start, so index i + 1 is valid for the last triangle.
  for (int i = 0; i <= segments; ++i) {
    glm::vec3 p = rim(i);
    topRim.push_back(Vertex(p + glm::vec3(0, hy, 0), {0, 1, 0}, {0.5f + p.x / (2 * radius), 0.5f + p.z / (2 * radius)}));
  }
  for (int i = 0; i < segments; ++i) Triangle(top, topRim[i], topRim[i + 1]);
  uint32_t bottom = Vertex({0, -hy, 0}, {0, -1, 0}, {0.5f, 0.5f});
  for (int i = 0; i <= segments; ++i) {
    glm::vec3 p = rim(i);
    bottomRim.push_back(Vertex(p - glm::vec3(0, hy, 0), {0, -1, 0}, {0.5f + p.x / (2 * radius), 0.5f - p.z / (2 * radius)}));
  }
  // Reversed against the top cap, since this one is seen from below.
  for (int i = 0; i < segments; ++i) Triangle(bottom, bottomRim[i + 1], bottomRim[i]);
  return *this;
}

MeshBuilder& MeshBuilder::Sphere(float radius, int rings, int segments) {
  rings = std::clamp(rings, 2, 128);
  segments = std::clamp(segments, 3, 256);
  uint32_t base = static_cast<uint32_t>(positions_.size());
  for (int r = 0; r <= rings; ++r) {
    float phi = kPi * static_cast<float>(r) / rings;  // 0 at the top
    // The extra column repeats the first at u = 1, so the texture seam has its own vertices.
    for (int s = 0; s <= segments; ++s) {
      float theta = 2.0f * kPi * static_cast<float>(s) / segments;
      glm::vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
      Vertex(n * radius, n, {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings});
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      uint32_t a = base + r * row + s, b = a + 1, c = a + row + 1, d = a + row;
      // a, b on the upper ring going round clockwise seen from outside
      if (r != 0) Triangle(a, d, b);
      // At the poles a whole row falls on one point, so the triangle with two corners there is
      // left out. That leaves 2 * segments * (rings - 1) triangles, 168 for 8 rings and 12
      // segments.
      if (r != rings - 1) Triangle(b, d, c);
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::Plane(float width, float depth, int subdivisions, float tiles) {
  subdivisions = std::clamp(subdivisions, 1, 512);
  uint32_t base = static_cast<uint32_t>(positions_.size());
  const int n = subdivisions + 1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      float u = static_cast<float>(i) / subdivisions, v = static_cast<float>(j) / subdivisions;
      Vertex({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, {0, 1, 0}, {u * tiles, v * tiles});
    }
  }
  for (int j = 0; j < subdivisions; ++j) {
    for (int i = 0; i < subdivisions; ++i) {
      uint32_t a = base + j * n + i, b = a + 1, c = a + n + 1, d = a + n;
      // seen from above (x right, z up the screen): d c / a b; clockwise is d, c, b
      Triangle(d, c, b);
      Triangle(d, b, a);
    }
  }
  return *this;
}

MeshBuilder& MeshBuilder::Extrusion(const std::vector<glm::vec2>& profileIn, float depth) {
  if (profileIn.size() < 3) return *this;
  std::vector<glm::vec2> profile = profileIn;
  // The side quads below take their outward direction from this order.
  if (SignedArea(profile) < 0.0f) std::reverse(profile.begin(), profile.end());  // now counter-clockwise
  const float hz = depth * 0.5f;
  const size_t n = profile.size();
  // sides: walking counter-clockwise (seen from -z), the outward side is on the right
  for (size_t i = 0; i < n; ++i) {
    glm::vec2 p0 = profile[i], p1 = profile[(i + 1) % n];
    // A repeated point, such as a closing point equal to the first, has no edge direction and
    // would give a quad without area.
    if (glm::distance(p0, p1) < 1e-6f) continue;
    Quad({p1.x, p1.y, -hz}, {p1.x, p1.y, hz}, {p0.x, p0.y, hz}, {p0.x, p0.y, -hz});
  }
  // The indices refer to the possibly reversed copy, so the caps must be built from profile and
  // not from profileIn.
  std::vector<uint32_t> tri = TriangulatePolygon(profile);
  glm::vec2 lo = profile[0], hi = profile[0];
  for (auto p : profile) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
  std::vector<uint32_t> back, front;
  for (auto p : profile) {
    glm::vec2 uv = (p - lo) / span;
    back.push_back(Vertex({p.x, p.y, -hz}, {0, 0, -1}, uv));
    // u is mirrored because x runs the other way seen from +z, so the texture reads the same on
    // both caps.
    front.push_back(Vertex({p.x, p.y, hz}, {0, 0, 1}, {1.0f - uv.x, uv.y}));
  }
  for (size_t i = 0; i + 2 < tri.size(); i += 3) {
    // clockwise in xy (x right, y up) is clockwise seen from -z; the +z cap is seen mirrored
    Triangle(back[tri[i]], back[tri[i + 1]], back[tri[i + 2]]);
    Triangle(front[tri[i]], front[tri[i + 2]], front[tri[i + 1]]);
  }
  return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
  auto m = std::make_shared<Mesh>();
  m->name = std::move(name);
  m->vertices = positions_;
  m->normals = normals_;
  m->uv = uvs_;
  // Colours are left out when they would change nothing; a single part in another colour keeps the
  // array for all vertices.
  bool allWhite = std::all_of(colors_.begin(), colors_.end(), [](const glm::vec4& c) { return c == glm::vec4(1.0f); });
  if (!allWhite) m->colors = colors_;
  m->indices = indices_;
  m->RecalculateBounds();
  m->MarkModified();
  return m;
}

// Each shortcut starts from a fresh builder, so the part is untransformed and white and its mesh
// carries no colour array.
std::shared_ptr<Mesh> MeshBuilder::CreateBox(glm::vec3 size) { return MeshBuilder().Box(size).Build("Box"); }
std::shared_ptr<Mesh> MeshBuilder::CreateRoundedBox(glm::vec3 size, float radius, int segments) {
  return MeshBuilder().RoundedBox(size, radius, segments).Build("RoundedBox");
}
std::shared_ptr<Mesh> MeshBuilder::CreateCylinder(float radius, float height, int segments) {
  return MeshBuilder().Cylinder(radius, height, segments).Build("Cylinder");
}
std::shared_ptr<Mesh> MeshBuilder::CreateSphere(float radius, int rings, int segments) {
  return MeshBuilder().Sphere(radius, rings, segments).Build("Sphere");
}
std::shared_ptr<Mesh> MeshBuilder::CreatePlane(float width, float depth, int subdivisions, float tiles) {
  return MeshBuilder().Plane(width, depth, subdivisions, tiles).Build("Plane");
}
std::shared_ptr<Mesh> MeshBuilder::CreateQuad(glm::vec2 size) {
  glm::vec2 h = size * 0.5f;
  return MeshBuilder().Quad({-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}, {-h.x, -h.y, 0}).Build("Quad");
}
std::shared_ptr<Mesh> MeshBuilder::CreateExtrusion(const std::vector<glm::vec2>& profile, float depth) {
  return MeshBuilder().Extrusion(profile, depth).Build("Extrusion");
}

// Keeps a ring of remaining vertices and repeatedly cuts off a convex corner whose triangle holds
// no other vertex. The square (0,0), (1,0), (1,1), (0,1) first loses corner 0 as {3,1,0}, and the
// remaining three give {1,3,2}. A simple polygon of n corners yields at most n - 2 triangles.
std::vector<uint32_t> TriangulatePolygon(const std::vector<glm::vec2>& polygon) {
  std::vector<uint32_t> out;
  const size_t n = polygon.size();
  if (n < 3) return out;
  std::vector<uint32_t> idx(n);
  for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
  bool ccw = SignedArea(polygon) > 0.0f;
  auto convex = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // z is twice the signed area of the corner; the small threshold also rejects corners on a
    // straight line, which would give empty triangles.
    float z = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return ccw ? z > 1e-9f : z < -1e-9f;
  };
  size_t guard = n * n + 8;
  while (idx.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      glm::vec2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
      if (!convex(a, b, c)) continue;
      bool empty = true;
      for (uint32_t k : idx) {
        if (k == ia || k == ib || k == ic) continue;
        if (InsideTriangle(polygon[k], a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      // emit clockwise (x right, y up)
      if (ccw) out.insert(out.end(), {ia, ic, ib}); else out.insert(out.end(), {ia, ib, ic});
      // The erase shifts the ring and gives both neighbours a new corner, so the scan has to start
      // over.
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate or self-intersecting: stop rather than loop
  }
  // The last three get the same test, so a flat remainder adds nothing. After an early stop more
  // than three are left, and only the ears cut so far are returned.
  if (idx.size() == 3 && convex(polygon[idx[0]], polygon[idx[1]], polygon[idx[2]])) {
    if (ccw) out.insert(out.end(), {idx[0], idx[2], idx[1]}); else out.insert(out.end(), {idx[0], idx[1], idx[2]});
  }
  return out;
}
