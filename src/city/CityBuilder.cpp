#include "city/CityBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "content/ContentLook.h"
#include "platform/graphics/MeshTools.h"
#include "city/CityGeometry.h"
#include "city/CityRandom.h"
#include "city/CityStreets.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"

namespace {

constexpr Color kAsphalt(0.16f, 0.165f, 0.18f);
constexpr Color kPaintWhite(0.9f, 0.9f, 0.88f);
constexpr Color kPaintYellow(0.92f, 0.75f, 0.15f);
constexpr Color kPaving(0.58f, 0.57f, 0.55f);
constexpr Color kKerb(0.68f, 0.67f, 0.65f);
constexpr Color kGrass(0.30f, 0.52f, 0.22f);
constexpr Color kStone(0.72f, 0.66f, 0.56f);
constexpr Color kOuter(0.36f, 0.46f, 0.26f);
constexpr Color kConcrete(0.62f, 0.6f, 0.57f);
constexpr Color kWall(0.84f, 0.82f, 0.77f);
constexpr Color kCoping(0.93f, 0.92f, 0.9f);

Color Rgb(glm::vec3 c) { return Color(c.x, c.y, c.z); }

// Lit per vertex, the fog is worked out at the triangles' corners, which only holds on pieces that are
// small next to their distance from the camera. The fog starts at about this length, so a piece near
// the camera stays all but clear, and far off the error is a percent or two of the fog. The camera stays
// in the city: pieces are cut to this length in and near it, and to half their distance from its
// streets further out.
constexpr float kFoggedPiece = 200.0f;

void CutForFog(Mesh& mesh, const CityRect& streets) {
  MeshTools::SplitLongEdges(mesh, [&](const glm::vec3& p) {
    const glm::vec2 q(p.x, p.z);
    const glm::vec2 outside = glm::max(glm::max(streets.min - q, q - streets.max), glm::vec2(0.0f));
    return std::max(kFoggedPiece, 0.5f * glm::length(outside));
  });
}

// Flat-shaded triangles: every face gets its own three vertices and its face normal.
class FlatMesh {
 public:
  /// `plainUv` gives every face the uv (0, -1) unless it is set: a facade's plain wall.
  explicit FlatMesh(bool plainUv = false) : plainUv_(plainUv) {}
  void Tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color col) {
    auto uv = [&](glm::vec3 p) { return plainUv_ ? glm::vec2(0.0f, -1.0f) : glm::vec2(p.x * 0.1f, p.z * 0.1f); };
    Tri(a, b, c, col, uv(a), uv(b), uv(c));
  }
  void Tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color col, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    const glm::vec3 p[3] = {a, b, c};
    const glm::vec2 uv[3] = {ua, ub, uc};
    for (int k = 0; k < 3; ++k) {
      m.indices.push_back(static_cast<uint32_t>(m.vertices.size()));
      m.vertices.push_back(p[k]);
      m.normals.push_back(n);
      m.uv.push_back(uv[k]);
      m.colors.push_back(col.vec4());
    }
  }
  /// Corners clockwise seen from the front.
  void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Color col) {
    Tri(a, b, c, col);
    Tri(a, c, d, col);
  }
  void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Color col, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc,
            glm::vec2 ud) {
    Tri(a, b, c, col, ua, ub, uc);
    Tri(a, c, d, col, ua, uc, ud);
  }
  /// A flat rectangle facing up at height y.
  void Up(const CityRect& r, float y, Color col) {
    Quad({r.min.x, y, r.min.y}, {r.min.x, y, r.max.y}, {r.max.x, y, r.max.y}, {r.max.x, y, r.min.y}, col);
  }
  void Add(const CityMesh& src, Color col) {
    for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
      Tri(src.vertices[src.indices[i]], src.vertices[src.indices[i + 1]], src.vertices[src.indices[i + 2]], col);
    }
  }
  /// An upright box standing on y0 (sides and top; the underside is never seen).
  void Block(glm::vec2 min, glm::vec2 max, float y0, float y1, Color side, Color top) {
    const glm::vec3 a{min.x, y0, min.y}, b{max.x, y0, min.y}, c{max.x, y0, max.y}, d{min.x, y0, max.y};
    const glm::vec3 up{0, y1 - y0, 0};
    Quad(a, a + up, b + up, b, side);  // facing -z
    Quad(b, b + up, c + up, c, side);  // +x
    Quad(c, c + up, d + up, d, side);  // +z
    Quad(d, d + up, a + up, a, side);  // -x
    Up({min, max}, y1, top);
  }
  size_t size() const { return m.vertices.size(); }
  /// A solid box within what was built, for the camera's occlusion picture.
  void Solid(glm::vec2 min, glm::vec2 max, float y0, float y1) {
    if (max.x > min.x && max.y > min.y && y1 > y0) m.occluders.push_back(Bounds::FromMinMax({min.x, y0, min.y}, {max.x, y1, max.y}));
  }
  std::shared_ptr<Mesh> Finish(const std::string& name) { return MeshTools::Finish(std::move(m), name); }
  Mesh m;

 private:
  bool plainUv_ = false;
};

// A building's glass colours: the facade shader's palette, a colour's place in it carried by the walls'
// vertex alpha.
class GlassPalette {
 public:
  float IndexOf(glm::vec3 glass) {
    size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < colours_.size(); ++i) {
      const float d = glm::length(colours_[i] - glass);
      if (d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    if (bestDistance > 1e-4f) {
      if (colours_.size() < static_cast<size_t>(kFacadeGlassColours)) {
        best = colours_.size();
        colours_.push_back(glass);
      } else if (!warned_) {
        warned_ = true;
        Log::Warning("City: more than " + std::to_string(kFacadeGlassColours) +
                     " window colours; the nearest of the first ones stands in for the rest");
      }
    }
    return static_cast<float>(best) / static_cast<float>(kFacadeGlassColours - 1);
  }
  std::vector<Color> Colours() const {
    std::vector<Color> out;
    for (glm::vec3 c : colours_) out.push_back(Rgb(c));
    return out;
  }

 private:
  std::vector<glm::vec3> colours_;
  bool warned_ = false;
};

// One wall of a building from corner p0 to corner p1 (clockwise seen from the street), its uv counting
// window bays along it (whole bays of about 3.4 m, starting at `firstBay`) and floors up from the street.
void FacadeWall(FlatMesh& out, glm::vec2 p0, glm::vec2 p1, float y0, float y1, float floorHeight, float firstBay,
                Color wall) {
  constexpr float kBay = 3.4f;
  const float length = glm::length(p1 - p0);
  const float bays = std::max(1.0f, std::round(length / kBay));
  const float floors = (y1 - y0) / floorHeight;
  const glm::vec3 a{p0.x, y0, p0.y}, b{p1.x, y0, p1.y}, up{0, y1 - y0, 0};
  out.Quad(a, a + up, b + up, b, wall, {firstBay, 0.0f}, {firstBay, floors}, {firstBay + bays, floors},
           {firstBay + bays, 0.0f});
}

void Building(FlatMesh& out, FlatMesh& collider, const CityBuilding& b, float floorHeight, float glassIndex,
              int facadeSeed, CityRandom& random) {
  const glm::vec2 mn = b.footprint.min, mx = b.footprint.max;
  const float y0 = b.baseHeight, y1 = b.baseHeight + b.height;
  const int floors = std::max(1, b.floors);
  const float fh = b.height / static_cast<float>(floors) > 0.5f ? b.height / static_cast<float>(floors) : floorHeight;
  // The walls carry their windows in the uv; each facade starts at its own bay so its lit windows differ.
  Color wall = Rgb(b.colour);
  wall.a = glassIndex;
  const glm::vec2 a = mn, bb{mx.x, mn.y}, cc = mx, d{mn.x, mx.y};
  const float seed = static_cast<float>((facadeSeed * 4) % 512) * 40.0f;
  FacadeWall(out, a, bb, y0, y1, fh, seed, wall);          // facing -z
  FacadeWall(out, bb, cc, y0, y1, fh, seed + 40.0f, wall);  // +x
  FacadeWall(out, cc, d, y0, y1, fh, seed + 80.0f, wall);   // +z
  FacadeWall(out, d, a, y0, y1, fh, seed + 120.0f, wall);  // -x
  collider.Block(mn, mx, y0 - 0.5f, y1, Color::White(), Color::White());
  // Solid within its walls, from the street to the roof (a hair inside, so it never reaches past them).
  out.Solid(mn + glm::vec2(0.05f), mx - glm::vec2(0.05f), y0, y1 - 0.05f);
  // A parapet line, whose top is the roof, and on larger roofs a plant room.
  out.Block(mn, mx, y1, y1 + 0.35f, Rgb(b.colour) * 0.85f, Rgb(b.roofColour) * 0.9f);
  const glm::vec2 size = mx - mn;
  if (size.x > 10.0f && size.y > 10.0f && random.Chance(0.7f)) {
    const glm::vec2 c = (mn + mx) * 0.5f + glm::vec2(random.Range(-0.2f, 0.2f) * size.x, random.Range(-0.2f, 0.2f) * size.y);
    const glm::vec2 h(random.Range(2.0f, 4.0f), random.Range(2.0f, 4.0f));
    out.Block(c - h, c + h, y1, y1 + random.Range(1.8f, 3.5f), Color(0.55f, 0.55f, 0.56f), Color(0.45f, 0.45f, 0.46f));
  }
}

// A painted marking: a rectangle turned to its heading, or a crosswalk's stripes.
void Marking(FlatMesh& out, const CityMarking& mk) {
  const float yaw = glm::radians(mk.yawDegrees);
  const glm::vec3 fwd(std::sin(yaw), 0, std::cos(yaw)), right(std::cos(yaw), 0, -std::sin(yaw));
  const glm::vec3 c = mk.centre + glm::vec3(0, 0.02f, 0);
  auto rect = [&](glm::vec3 centre, float across, float along, Color col) {
    const glm::vec3 r = right * (across * 0.5f), f = fwd * (along * 0.5f);
    out.Quad(centre - r - f, centre - r + f, centre + r + f, centre + r - f, col);
  };
  switch (mk.kind) {
    case CityMarkingKind::CentreDash: rect(c, mk.size.x, mk.size.y, kPaintYellow); break;
    case CityMarkingKind::StopLine: rect(c, mk.size.x, mk.size.y, kPaintWhite); break;
    case CityMarkingKind::WorkshopMark: rect(c, mk.size.x, mk.size.y, kPaintYellow); break;
    case CityMarkingKind::Crosswalk: {
      const int stripes = std::max(1, static_cast<int>(mk.size.x / 1.0f));
      const float step = mk.size.x / static_cast<float>(stripes);
      for (int i = 0; i < stripes; ++i) {
        rect(c + right * (-mk.size.x * 0.5f + step * (i + 0.5f)), step * 0.5f, mk.size.y, kPaintWhite);
      }
      break;
    }
  }
}

template <class Fn>
void Part(Mesh& mesh, const glm::mat4& placement, Color color, Fn&& build) {
  MeshBuilder b;
  b.SetColor(color);
  build(b);
  MeshTools::Append(mesh, *b.Build("part"), placement);
}

void Prop(Mesh& props, Mesh& lamps, const CityProp& p, uint64_t index) {
  const glm::mat4 base = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), p.position), glm::radians(p.yawDegrees),
                                                glm::vec3(0, 1, 0)),
                                    glm::vec3(p.scale));
  auto at = [&](glm::vec3 offset) { return base * glm::translate(glm::mat4(1.0f), offset); };
  switch (p.kind) {
    case CityPropKind::Tree: {
      Part(props, at({0, 1.4f, 0}), Color(0.35f, 0.24f, 0.15f), [](MeshBuilder& b) { b.Cylinder(0.18f, 2.8f, 6, false); });
      const Color leaf = (index % 3 == 0) ? Color(0.22f, 0.45f, 0.18f) : (index % 3 == 1 ? Color(0.3f, 0.52f, 0.2f) : Color(0.26f, 0.4f, 0.16f));
      Part(props, at({0, 3.6f, 0}), leaf, [](MeshBuilder& b) { b.Sphere(1.7f, 5, 7); });
      Part(props, at({0.5f, 4.6f, 0.3f}), leaf * 1.1f, [](MeshBuilder& b) { b.Sphere(1.1f, 4, 6); });
      break;
    }
    case CityPropKind::Bush:
      Part(props, at({0, 0.5f, 0}), Color(0.24f, 0.44f, 0.18f), [](MeshBuilder& b) { b.Sphere(0.8f, 4, 6); });
      break;
    case CityPropKind::Bench:
      Part(props, at({0, 0.45f, 0}), Color(0.5f, 0.32f, 0.18f), [](MeshBuilder& b) { b.Box({1.8f, 0.08f, 0.5f}); });
      Part(props, at({0, 0.8f, -0.22f}), Color(0.5f, 0.32f, 0.18f), [](MeshBuilder& b) { b.Box({1.8f, 0.4f, 0.06f}); });
      for (float x : {-0.75f, 0.75f}) {
        Part(props, at({x, 0.22f, 0}), Color(0.2f, 0.2f, 0.22f), [](MeshBuilder& b) { b.Box({0.08f, 0.45f, 0.45f}); });
      }
      break;
    case CityPropKind::StreetLamp:
      Part(props, at({0, 2.5f, 0}), Color(0.22f, 0.23f, 0.25f), [](MeshBuilder& b) { b.Cylinder(0.08f, 5.0f, 6, false); });
      Part(props, at({0, 5.0f, 0.6f}), Color(0.22f, 0.23f, 0.25f), [](MeshBuilder& b) { b.Box({0.1f, 0.1f, 1.3f}); });
      Part(lamps, at({0, 4.9f, 1.15f}), Color::White(), [](MeshBuilder& b) { b.Box({0.35f, 0.12f, 0.5f}); });
      break;
    case CityPropKind::Fountain:
      Part(props, at({0, 0.3f, 0}), Color(0.75f, 0.72f, 0.66f), [](MeshBuilder& b) { b.Cylinder(3.0f, 0.6f, 16, false); });
      Part(props, at({0, 0.62f, 0}), Color(0.3f, 0.55f, 0.75f), [](MeshBuilder& b) { b.Cylinder(2.7f, 0.05f, 16, false); });
      Part(props, at({0, 1.2f, 0}), Color(0.75f, 0.72f, 0.66f), [](MeshBuilder& b) { b.Cylinder(0.35f, 1.6f, 8, false); });
      Part(props, at({0, 2.0f, 0}), Color(0.75f, 0.72f, 0.66f), [](MeshBuilder& b) { b.Cylinder(1.0f, 0.2f, 12, false); });
      break;
    case CityPropKind::Hydrant:
      Part(props, at({0, 0.35f, 0}), Color(0.8f, 0.12f, 0.08f), [](MeshBuilder& b) { b.Cylinder(0.14f, 0.7f, 8, false); });
      Part(props, at({0, 0.75f, 0}), Color(0.8f, 0.12f, 0.08f), [](MeshBuilder& b) { b.Sphere(0.15f, 3, 6); });
      break;
  }
}

std::shared_ptr<Mesh> WrenchMesh() {
  Mesh m;
  const Color c = Color::White();
  // Handle, the open jaw at the top and the ring at the foot, standing in the xy plane.
  Part(m, glm::mat4(1.0f), c, [](MeshBuilder& b) { b.Box({0.35f, 2.2f, 0.15f}); });
  for (float x : {-0.35f, 0.35f}) {
    Part(m, glm::translate(glm::mat4(1.0f), {x, 1.35f, 0}), c, [](MeshBuilder& b) { b.Box({0.25f, 0.7f, 0.15f}); });
  }
  Part(m, glm::translate(glm::mat4(1.0f), {0, 1.05f, 0}), c, [](MeshBuilder& b) { b.Box({0.95f, 0.25f, 0.15f}); });
  Part(m, glm::rotate(glm::translate(glm::mat4(1.0f), {0, -1.3f, 0}), glm::half_pi<float>(), glm::vec3(1, 0, 0)), c,
       [](MeshBuilder& b) { b.Cylinder(0.42f, 0.15f, 12, false); });
  return MeshTools::Finish(std::move(m), "Workshop Wrench");
}

std::shared_ptr<Mesh> MarkMesh() {
  // A frame of four bars round a unit square, lying on the ground.
  FlatMesh f;
  const float t = 0.04f;
  f.Up({{-0.5f, -0.5f}, {0.5f, -0.5f + t}}, 0.0f, Color::White());
  f.Up({{-0.5f, 0.5f - t}, {0.5f, 0.5f}}, 0.0f, Color::White());
  f.Up({{-0.5f, -0.5f + t}, {-0.5f + t, 0.5f - t}}, 0.0f, Color::White());
  f.Up({{0.5f - t, -0.5f + t}, {0.5f, 0.5f - t}}, 0.0f, Color::White());
  return f.Finish("Workshop Mark");
}

std::shared_ptr<Mesh> ToMesh(const CityMesh& src, const std::string& name) {
  Mesh m;
  m.vertices = src.vertices;
  m.indices = src.indices;
  m.RecalculateNormals();
  return MeshTools::Finish(std::move(m), name);
}

int LayerOrDefault(const char* name) {
  const int layer = Layers::NameToLayer(name);
  return layer < 0 ? 0 : layer;
}

}  // namespace

CityMeshes CityBuilder::BuildMeshes(const CityLayout& city) {
  CityMeshes out;
  CityRandom random(city.seed ^ 0x5eedc1ull);

  // Ground: the land beyond the walls, the drivable surface, raised areas with their kerbs, and the paint.
  {
    FlatMesh g;
    // Land far enough out that from high above the fog, not the end of the world, meets the sky.
    // It is a ring round the streets and blocks, never under them: land beneath the city's own ground
    // would only be drawn to be drawn over.
    CityRect inner{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(-std::numeric_limits<float>::max())};
    auto cover = [&](glm::vec2 p) {
      inner.min = glm::min(inner.min, p);
      inner.max = glm::max(inner.max, p);
    };
    for (const glm::vec3& v : city.drivableSurface.vertices) cover({v.x, v.z});
    for (const CityRaisedArea& a : city.raisedAreas) {
      cover(a.rect.min);
      cover(a.rect.max);
    }
    const CityRect outer = CityGeometry::Grow(city.bounds, 1600.0f);
    if (inner.min.x > inner.max.x) inner = {city.bounds.Centre(), city.bounds.Centre()};
    // A little overlap, so no crack opens along the seam.
    inner = CityGeometry::Grow(inner, -0.5f);
    g.Up({outer.min, {outer.max.x, inner.min.y}}, -0.03f, kOuter);
    g.Up({{outer.min.x, inner.max.y}, outer.max}, -0.03f, kOuter);
    g.Up({{outer.min.x, inner.min.y}, {inner.min.x, inner.max.y}}, -0.03f, kOuter);
    g.Up({{inner.max.x, inner.min.y}, {outer.max.x, inner.max.y}}, -0.03f, kOuter);
    g.Add(city.drivableLook, kAsphalt);
    for (const CityRaisedArea& a : city.raisedAreas) {
      const Color top = a.surface == CityBlockKind::Park ? kGrass : (a.surface == CityBlockKind::Plaza ? kStone : kPaving);
      CityMesh piece;
      CityGeometry::AddFlatRect(piece, a.rect, a.height, 1e6f);
      g.Add(piece, top);
      CityMesh sides;
      CityGeometry::AddKerbSides(sides, a.rect, a.height);
      g.Add(sides, kKerb);
    }
    for (const CityMarking& mk : city.markings) Marking(g, mk);
    CutForFog(g.m, city.drivableBounds);
    out.ground.push_back(g.Finish("City Ground"));
  }

  // Buildings and walls, in a grid of chunks so that the camera culls the ones behind it.
  {
    std::vector<FlatMesh> chunks(kChunks * kChunks, FlatMesh(true));
    GlassPalette palette;
    FlatMesh collider;
    const glm::vec2 size = city.bounds.Size();
    auto chunkOf = [&](glm::vec2 p) {
      const int i = std::clamp(static_cast<int>((p.x - city.bounds.min.x) / size.x * kChunks), 0, kChunks - 1);
      const int j = std::clamp(static_cast<int>((p.y - city.bounds.min.y) / size.y * kChunks), 0, kChunks - 1);
      return j * kChunks + i;
    };
    const float floorHeight = 3.2f;
    int facadeSeed = 0;
    for (const CityBuilding& b : city.buildings) {
      Building(chunks[chunkOf(b.footprint.Centre())], collider, b, floorHeight, palette.IndexOf(b.windowColour), facadeSeed++,
               random);
    }
    for (const CityWall& w : city.walls) {
      const glm::vec2 c(w.centre.x, w.centre.z), h(w.size.x * 0.5f, w.size.z * 0.5f);
      const float y0 = w.centre.y - w.size.y * 0.5f, y1 = w.centre.y + w.size.y * 0.5f;
      // A pale concrete wall on a darker footing under a coping a little wider than the wall, so a long
      // stretch of it reads as a wall and not as a slab even in its own shade.
      FlatMesh& chunk = chunks[chunkOf(c)];
      const float footing = std::min(0.6f, (y1 - y0) * 0.3f);
      chunk.Block(c - h, c + h, y0, y0 + footing, kConcrete * 0.75f, kConcrete);
      chunk.Block(c - h, c + h, y0 + footing, y1, kWall, kWall);
      chunk.Solid(c - h + glm::vec2(0.02f), c + h - glm::vec2(0.02f), y0, y1 - 0.02f);
      chunk.Block(c - h - glm::vec2(0.12f), c + h + glm::vec2(0.12f), y1, y1 + 0.14f, kCoping, kCoping);
      // Piers every few metres on the side facing the city break the long face up; cars meet them too.
      const bool alongX = w.size.x > w.size.z;
      const glm::vec2 along = alongX ? glm::vec2(1, 0) : glm::vec2(0, 1);
      const glm::vec2 across = alongX ? glm::vec2(0, 1) : glm::vec2(1, 0);
      const glm::vec2 middle = city.bounds.Centre();
      const float inward = glm::dot(middle - c, across) >= 0.0f ? 1.0f : -1.0f;
      const float length = alongX ? w.size.x : w.size.z, half = alongX ? h.y : h.x;
      constexpr float kPierSpacing = 9.0f, kPierWidth = 0.6f, kPierDepth = 0.22f;
      const int piers = static_cast<int>(length / kPierSpacing);
      for (int k = 0; k <= piers; ++k) {
        const float t = -0.5f * piers * kPierSpacing + k * kPierSpacing;
        const glm::vec2 centre = c + along * t + across * (inward * (half + kPierDepth * 0.5f));
        const glm::vec2 ph = along * (kPierWidth * 0.5f) + across * (kPierDepth * 0.5f);
        chunk.Block(centre - ph, centre + ph, y0, y1 + 0.05f, kCoping, kCoping);
        collider.Block(centre - ph, centre + ph, y0, y1, Color::White(), Color::White());
      }
      collider.Block(c - h, c + h, y0, y1, Color::White(), Color::White());
    }
    for (size_t i = 0; i < chunks.size(); ++i) {
      if (chunks[i].size() == 0) continue;
      CutForFog(chunks[i].m, city.drivableBounds);
      out.buildings.push_back(chunks[i].Finish("City Buildings " + std::to_string(i)));
    }
    out.buildingCollider = collider.Finish("City Building Colliders");
    out.glass = palette.Colours();
  }

  {
    Mesh props, lamps;
    for (size_t i = 0; i < city.props.size(); ++i) Prop(props, lamps, city.props[i], i);
    out.props = MeshTools::Finish(std::move(props), "City Props");
    out.lampHeads = MeshTools::Finish(std::move(lamps), "City Lamp Heads");
  }
  out.groundCollider = ToMesh(city.groundSurface, "City Ground Collider");
  out.wrench = WrenchMesh();
  out.workshopMark = MarkMesh();
  return out;
}

GameObject* CityBuilder::Build(const CityLayout& city) { return Build(city, BuildMeshes(city)); }

GameObject* CityBuilder::Build(const CityLayout& city, const CityMeshes& meshes) {
  static const auto groundMat = Material::Create("Standard", "CityGround", Color::White());
  // The walls' material carries this city's glass colours.
  const auto buildingMat = Material::Create("Facade", "CityBuildings", Color::White());
  buildingMat->SetFloat("_Glossiness", 0.3f);
  for (size_t i = 0; i < meshes.glass.size(); ++i) buildingMat->SetColor("_Glass" + std::to_string(i), meshes.glass[i]);
  static const auto propMat = Material::Create("Standard", "CityProps", Color::White());
  static const auto lampMat = [] {
    auto m = Material::Create("Standard", "CityLamps", Color(1.0f, 0.95f, 0.8f));
    m->EnableKeyword("_EMISSION");
    m->SetColor("_EmissionColor", Color(1.0f, 0.9f, 0.7f));
    return m;
  }();
  static const auto windowMat = [] {
    auto m = Material::Create("Standard", "ShopWindow", Color(0.25f, 0.32f, 0.38f));
    m->SetFloat("_Glossiness", 0.95f);
    return m;
  }();

  const int mapLayer = LayerOrDefault("Map");
  GameObject* root = GameObject::Create("City");
  Transform& rt = root->transform();

  GameObject* ground = GameObject::Create("Ground", &rt);
  for (size_t i = 0; i < meshes.ground.size(); ++i) {
    GameObject* g = GameObject::Create("GroundMesh" + std::to_string(i), &ground->transform());
    meshes.ground[i]->keepReadable = false;  // drawn as built: the GPU copy is enough
    ContentLook::Attach(*g, meshes.ground[i], groundMat);
  }
  auto* groundCollider = ground->AddComponent<MeshCollider>();
  groundCollider->SetConvex(false);
  groundCollider->SetSharedMesh(meshes.groundCollider);
  ground->SetTag("MapFloor");
  ground->SetLayerRecursively(mapLayer);

  GameObject* buildings = GameObject::Create("Buildings", &rt);
  for (size_t i = 0; i < meshes.buildings.size(); ++i) {
    GameObject* b = GameObject::Create("BuildingsMesh" + std::to_string(i), &buildings->transform());
    meshes.buildings[i]->keepReadable = false;
    ContentLook::Attach(*b, meshes.buildings[i], buildingMat);
  }
  auto* buildingCollider = buildings->AddComponent<MeshCollider>();
  buildingCollider->SetConvex(false);
  buildingCollider->SetSharedMesh(meshes.buildingCollider);
  buildings->SetLayerRecursively(mapLayer);

  GameObject* props = GameObject::Create("Props", &rt);
  meshes.props->keepReadable = false;
  meshes.lampHeads->keepReadable = false;
  ContentLook::Attach(*props, meshes.props, propMat);
  GameObject* lamps = GameObject::Create("LampHeads", &props->transform());
  ContentLook::Attach(*lamps, meshes.lampHeads, lampMat);

  GameObject* workshops = GameObject::Create("Workshops", &rt);
  for (size_t i = 0; i < city.workshops.size(); ++i) {
    const CityWorkshop& w = city.workshops[i];
    GameObject* zone = GameObject::Create("Workshop" + std::to_string(i), &workshops->transform());
    zone->transform().SetPosition(w.zoneCentre);
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize(w.zoneSize);
    box->SetTrigger(true);
    // Each workshop tints its own sign and mark (open or closed), so each has its own materials.
    GameObject* sign = GameObject::Create("WorkshopWrench", &zone->transform());
    sign->transform().SetPosition(w.signPosition);
    sign->transform().SetRotation(glm::angleAxis(glm::radians(w.signYawDegrees + 45.0f), glm::vec3(0, 1, 0)) *
                                  glm::angleAxis(glm::radians(-30.0f), glm::vec3(0, 0, 1)));
    ContentLook::Attach(*sign, meshes.wrench, Material::Create("Standard", "WorkshopWrench", Color(0.95f, 0.7f, 0.1f)));
    GameObject* mark = GameObject::Create("WorkshopMark", &zone->transform());
    mark->transform().SetPosition(w.markCentre + glm::vec3(0, 0.03f, 0));
    mark->transform().SetLocalScale({w.markSize.x, 1.0f, w.markSize.y});
    ContentLook::Attach(*mark, meshes.workshopMark, Material::Create("Unlit", "WorkshopMark", Color(0.95f, 0.7f, 0.1f)));
    // The glowing rectangle's particles: a thin sheet rising from the frame.
    auto* ps = mark->AddComponent<ParticleSystem>();
    ps->shape = ParticleSystem::Shape::Box;
    ps->shapeBox = {1.0f, 0.05f, 1.0f};
    ps->rateOverTime = 30.0f;
    ps->startColor = Color(0.95f, 0.7f, 0.1f, 0.6f);
    ps->gravityModifier = -0.05f;
    ps->material = Material::Create("Particle", "WorkshopMarkParticles", Color::White());
  }

  GameObject* windows = GameObject::Create("ShopWindows", &rt);
  const auto windowQuad = MeshBuilder::CreateQuad({1.0f, 1.0f});
  for (size_t i = 0; i < city.shopWindows.size(); ++i) {
    const CityShopWindow& sw = city.shopWindows[i];
    GameObject* w = GameObject::Create("ShopWindow" + std::to_string(i), &windows->transform());
    // The quad faces -z: turn it so its front looks out of the facade.
    w->transform().SetPosition(sw.centre + sw.normal * 0.06f);
    w->transform().SetRotation(Math::LookRotation(-sw.normal, glm::vec3(0, 1, 0)));
    w->transform().SetLocalScale({sw.width, sw.height, 1.0f});
    ContentLook::Attach(*w, windowQuad, windowMat);
  }
  return root;
}
