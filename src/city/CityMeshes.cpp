// The city's meshes from its layout, in named steps: the ground (land round the city, the drivable surface,
// raised areas with their kerbs, the paint), the buildings and walls in chunks, the props, and the workshop
// sign and mark. The colliders come from CityColliders.
#include "city/CityBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "city/CityColliders.h"
#include "city/CityFlatMesh.h"
#include "city/CityGeometry.h"
#include "city/CityGlassPalette.h"
#include "city/CityRandom.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/MeshTools.h"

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

// One wall of a building from corner p0 to corner p1 (clockwise seen from the street), its uv counting
// window bays along it (whole bays of about 3.4 m, starting at `firstBay`) and floors up from the street.
void FacadeWall(CityFlatMesh& out, glm::vec2 p0, glm::vec2 p1, float y0, float y1, float floorHeight, float firstBay,
                Color wall) {
  constexpr float kBay = 3.4f;
  const float length = glm::length(p1 - p0);
  const float bays = std::max(1.0f, std::round(length / kBay));
  const float floors = (y1 - y0) / floorHeight;
  const glm::vec3 a{p0.x, y0, p0.y}, b{p1.x, y0, p1.y}, up{0, y1 - y0, 0};
  out.Quad(a, a + up, b + up, b, wall, {firstBay, 0.0f}, {firstBay, floors}, {firstBay + bays, floors},
           {firstBay + bays, 0.0f});
}

// A building's walls (their windows drawn by the facade shader), its parapet and, on larger roofs, a plant
// room; solid within its walls for the camera's occlusion picture.
void Building(CityFlatMesh& out, const CityBuilding& b, float floorHeight, float glassIndex, int facadeSeed,
              CityRandom& random) {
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
void Marking(CityFlatMesh& out, const CityMarking& mk) {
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
  CityFlatMesh f;
  const float t = 0.04f;
  f.Up({{-0.5f, -0.5f}, {0.5f, -0.5f + t}}, 0.0f, Color::White());
  f.Up({{-0.5f, 0.5f - t}, {0.5f, 0.5f}}, 0.0f, Color::White());
  f.Up({{-0.5f, -0.5f + t}, {-0.5f + t, 0.5f - t}}, 0.0f, Color::White());
  f.Up({{0.5f - t, -0.5f + t}, {0.5f, 0.5f - t}}, 0.0f, Color::White());
  return f.Finish("Workshop Mark");
}

// The land beyond the walls, far enough out that from high above the fog, not the end of the world, meets
// the sky. It is a ring round the streets and blocks, never under them: land beneath the city's own ground
// would only be drawn to be drawn over.
void OuterLand(CityFlatMesh& ground, const CityLayout& city) {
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
  ground.Up({outer.min, {outer.max.x, inner.min.y}}, -0.03f, kOuter);
  ground.Up({{outer.min.x, inner.max.y}, outer.max}, -0.03f, kOuter);
  ground.Up({{outer.min.x, inner.min.y}, {inner.min.x, inner.max.y}}, -0.03f, kOuter);
  ground.Up({{inner.max.x, inner.min.y}, {outer.max.x, inner.max.y}}, -0.03f, kOuter);
}

// Parks, plazas and sidewalks standing above the road, each with its kerb.
void RaisedAreas(CityFlatMesh& ground, const CityLayout& city) {
  for (const CityRaisedArea& a : city.raisedAreas) {
    const Color top =
        a.surface == CityBlockKind::Park ? kGrass : (a.surface == CityBlockKind::Plaza ? kStone : kPaving);
    CityMesh piece;
    CityGeometry::AddFlatRect(piece, a.rect, a.height, 1e6f);
    ground.Add(piece, top);
    CityMesh sides;
    CityGeometry::AddKerbSides(sides, a.rect, a.height);
    ground.Add(sides, kKerb);
  }
}

// The whole ground in one vertex-coloured mesh: the land round the city, the drivable surface, the raised
// areas and the paint.
std::shared_ptr<Mesh> GroundMesh(const CityLayout& city) {
  CityFlatMesh ground;
  OuterLand(ground, city);
  ground.Add(city.drivableLook, kAsphalt);
  RaisedAreas(ground, city);
  for (const CityMarking& mk : city.markings) Marking(ground, mk);
  CutForFog(ground.mesh, city.drivableBounds);
  return ground.Finish("City Ground");
}

// A pale concrete wall on a darker footing under a coping a little wider than the wall, so a long stretch of
// it reads as a wall and not as a slab even in its own shade. Piers on the side facing the city break the
// long face up (cars meet them too: CityColliders has them).
void BoundaryWall(CityFlatMesh& chunk, const CityWall& w, glm::vec2 cityMiddle) {
  const glm::vec2 c(w.centre.x, w.centre.z), h(w.size.x * 0.5f, w.size.z * 0.5f);
  const float y0 = w.centre.y - w.size.y * 0.5f, y1 = w.centre.y + w.size.y * 0.5f;
  const float footing = std::min(0.6f, (y1 - y0) * 0.3f);
  chunk.Block(c - h, c + h, y0, y0 + footing, kConcrete * 0.75f, kConcrete);
  chunk.Block(c - h, c + h, y0 + footing, y1, kWall, kWall);
  chunk.Solid(c - h + glm::vec2(0.02f), c + h - glm::vec2(0.02f), y0, y1 - 0.02f);
  chunk.Block(c - h - glm::vec2(0.12f), c + h + glm::vec2(0.12f), y1, y1 + 0.14f, kCoping, kCoping);
  for (const CityRect& pier : CityGeometry::WallPiers(w, cityMiddle)) {
    chunk.Block(pier.min, pier.max, y0, y1 + 0.05f, kCoping, kCoping);
  }
}

// Buildings and walls, in a grid of chunks so that the camera culls the ones behind it; the walls' material
// gets the glass colours the buildings use.
void BuildingMeshes(const CityLayout& city, CityRandom& random, CityMeshes& out) {
  constexpr int kChunks = CityBuilder::kChunks;
  std::vector<CityFlatMesh> chunks(kChunks * kChunks, CityFlatMesh(true));
  CityGlassPalette palette;
  const glm::vec2 size = city.bounds.Size();
  auto chunkOf = [&](glm::vec2 p) -> CityFlatMesh& {
    const int i = std::clamp(static_cast<int>((p.x - city.bounds.min.x) / size.x * kChunks), 0, kChunks - 1);
    const int j = std::clamp(static_cast<int>((p.y - city.bounds.min.y) / size.y * kChunks), 0, kChunks - 1);
    return chunks[static_cast<size_t>(j * kChunks + i)];
  };
  constexpr float kFloorHeight = 3.2f;  // metres, where a building gives no usable floor count
  int facadeSeed = 0;
  for (const CityBuilding& b : city.buildings) {
    Building(chunkOf(b.footprint.Centre()), b, kFloorHeight, palette.IndexOf(b.windowColour), facadeSeed++, random);
  }
  for (const CityWall& w : city.walls) BoundaryWall(chunkOf({w.centre.x, w.centre.z}), w, city.bounds.Centre());
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (chunks[i].size() == 0) continue;
    CutForFog(chunks[i].mesh, city.drivableBounds);
    out.buildings.push_back(chunks[i].Finish("City Buildings " + std::to_string(i)));
  }
  out.glass = palette.Colours();
}

// Every prop merged into one mesh, the street lamps' glowing heads into another.
void PropMeshes(const CityLayout& city, CityMeshes& out) {
  Mesh props, lamps;
  for (size_t i = 0; i < city.props.size(); ++i) Prop(props, lamps, city.props[i], i);
  out.props = MeshTools::Finish(std::move(props), "City Props");
  out.lampHeads = MeshTools::Finish(std::move(lamps), "City Lamp Heads");
}

}  // namespace

CityMeshes CityBuilder::BuildMeshes(const CityLayout& city) {
  CityMeshes out;
  CityRandom random(city.seed ^ 0x5eedc1ull);
  out.ground.push_back(GroundMesh(city));
  BuildingMeshes(city, random, out);
  out.buildingCollider = CityColliders::BuildingMesh(city);
  PropMeshes(city, out);
  out.groundCollider = CityColliders::GroundMesh(city);
  out.wrench = WrenchMesh();
  out.workshopMark = MarkMesh();
  return out;
}
