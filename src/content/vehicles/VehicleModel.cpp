#include "content/vehicles/VehicleModel.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/graphics/MeshTools.h"
#include "content/vehicles/VehicleNames.h"
#include "platform/core/Math.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MeshBuilder.h"

namespace {

// Side-view proportions of a body style, as shares of the car's length (0 rear, 1 front) and height.
struct Proportions {
  float hood, belt, tail;                        // heights of the hood, the window line and the rear deck
  float cabRear, roofRear, roofFront, cabFront;  // the glass house along the length
  float roofTaper;                               // roof half width as a share of the body's
  bool hatch;                                    // the rear panel is an upright hatch, not a lid
};

Proportions ProportionsOf(BodyStyle style) {
  switch (style) {
    case BodyStyle::Compact: return {0.60f, 0.64f, 0.62f, 0.05f, 0.14f, 0.56f, 0.72f, 0.80f, true};
    case BodyStyle::Hatchback: return {0.58f, 0.63f, 0.61f, 0.06f, 0.17f, 0.56f, 0.71f, 0.80f, true};
    case BodyStyle::Sedan: return {0.60f, 0.64f, 0.64f, 0.22f, 0.34f, 0.62f, 0.75f, 0.80f, false};
    case BodyStyle::Suv: return {0.60f, 0.63f, 0.62f, 0.03f, 0.07f, 0.63f, 0.74f, 0.84f, true};
    case BodyStyle::Van: return {0.50f, 0.53f, 0.53f, 0.015f, 0.03f, 0.76f, 0.90f, 0.88f, true};
    case BodyStyle::Pickup: return {0.58f, 0.60f, 0.60f, 0.44f, 0.47f, 0.65f, 0.75f, 0.84f, false};
    case BodyStyle::Sports: return {0.55f, 0.60f, 0.62f, 0.22f, 0.36f, 0.55f, 0.70f, 0.76f, false};
    case BodyStyle::Muscle: return {0.62f, 0.65f, 0.64f, 0.24f, 0.34f, 0.57f, 0.69f, 0.80f, false};
    case BodyStyle::Truck: return {0.42f, 0.46f, 0.46f, 0.70f, 0.72f, 0.92f, 0.965f, 0.88f, true};
  }
  return ProportionsOf(BodyStyle::Sedan);
}

constexpr Color kDark(0.07f, 0.07f, 0.08f);
constexpr Color kRubber(0.06f, 0.06f, 0.065f);
constexpr Color kSilver(0.72f, 0.74f, 0.77f);
constexpr Color kChrome(0.86f, 0.87f, 0.9f);
constexpr Color kPlate(0.92f, 0.92f, 0.86f);

// The body's outline, in metres of the car's frame, sampled along z.
struct Outline {
  const VehicleSpec& s;
  Proportions p;
  float zFrontAxle, zRearAxle;

  float Z(float share) const { return -s.length * 0.5f + share * s.length; }
  float Share(float z) const { return (z + s.length * 0.5f) / s.length; }
  float Y(float share) const { return share * s.height; }

  // Top of the lower body: rear deck, window line, hood.
  float Top(float z) const {
    const float u = Share(z);
    const float tail = Y(p.tail), belt = Y(p.belt), hood = Y(p.hood);
    struct K { float u, y; };
    const K keys[] = {{0.0f, tail * 0.92f}, {0.035f, tail}, {std::max(p.cabRear, 0.04f), belt},
                      {p.cabFront, belt}, {0.94f, hood}, {1.0f, hood * 0.86f}};
    for (size_t i = 0; i + 1 < std::size(keys); ++i) {
      if (u <= keys[i + 1].u) {
        const float t = (u - keys[i].u) / std::max(keys[i + 1].u - keys[i].u, 1e-4f);
        return keys[i].y + (keys[i + 1].y - keys[i].y) * std::clamp(t, 0.0f, 1.0f);
      }
    }
    return hood * 0.86f;
  }
  // Underside, raised over the wheels into arches.
  float Bottom(float z) const {
    const float u = Share(z);
    const float clr = s.groundClearance;
    float y = clr + 0.16f * std::max(0.0f, 1.0f - std::min(u, 1.0f - u) / 0.05f);
    const float arch = s.wheelRadius + 0.06f;
    for (float zw : {zFrontAxle, zRearAxle}) {
      const float dz = std::fabs(z - zw);
      if (dz < arch) y = std::max(y, s.wheelRadius + std::sqrt(arch * arch - dz * dz));
    }
    return std::min(y, Top(z) - 0.1f);
  }
  float HalfWidth(float z) const {
    const float u = Share(z);
    const float edge = std::max(0.0f, 1.0f - std::min(u, 1.0f - u) / 0.14f);
    return s.width * 0.5f * (1.0f - 0.09f * edge * edge);
  }
  float RoofY() const { return s.height - 0.05f; }
  // Top of the glass house: up the rear window, along the roof, down the windshield.
  float CabinTop(float z) const {
    const float u = Share(z);
    const float belt = Y(p.belt), roof = RoofY();
    if (u <= p.roofRear) return belt + (roof - belt) * std::clamp((u - p.cabRear) / std::max(p.roofRear - p.cabRear, 1e-4f), 0.0f, 1.0f);
    if (u >= p.roofFront) return belt + (roof - belt) * std::clamp((p.cabFront - u) / std::max(p.cabFront - p.roofFront, 1e-4f), 0.0f, 1.0f);
    return roof;
  }
};

glm::quat FromAxes(glm::vec3 x, glm::vec3 y, glm::vec3 z) { return glm::quat_cast(glm::mat3(x, y, z)); }

// Meshes are drawn in the car's frame and then moved into the frame of the node that carries them.
std::shared_ptr<Mesh> Localize(Mesh&& carFrame, const VehiclePose& pose, const std::string& name) {
  const glm::mat4 inv = glm::inverse(pose.Matrix());
  Mesh out;
  MeshTools::Append(out, carFrame, inv);
  return MeshTools::Finish(std::move(out), name);
}

// A count of stations, ring points or segments at the models' detail, never under `least`.
int Detail(int full, int least) {
  return std::max(least, static_cast<int>(std::lround(static_cast<float>(full) * RenderSettings::heldModelDetail())));
}

// Ring points of a loft at the models' detail: a multiple of four, so the ring keeps its bottom, its
// sides and its top (the car's width and height stay whole).
int DetailRing(int full, int least) { return std::max(least, (Detail(full, least) + 2) / 4 * 4); }

glm::mat4 At(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }
glm::mat4 At(glm::vec3 p, const glm::quat& q) { return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q); }

// A MeshBuilder part appended into `mesh` at `placement` with `color`.
template <class Fn>
void Part(Mesh& mesh, const glm::mat4& placement, Color color, Fn&& build) {
  MeshBuilder b;
  b.SetColor(color);
  build(b);
  auto m = b.Build("part");
  MeshTools::Append(mesh, *m, placement);
}

void Box(Mesh& mesh, glm::vec3 centre, glm::vec3 size, Color color, float round = 0.0f) {
  Part(mesh, At(centre), color, [&](MeshBuilder& b) {
    if (round > 0.0f) b.RoundedBox(size, round, Detail(2, 1)); else b.Box(size);
  });
}

// A cylinder between two points.
void Tube(Mesh& mesh, glm::vec3 a, glm::vec3 b, float radius, Color color, int segments = 8) {
  segments = Detail(segments, 4);
  const glm::vec3 d = b - a;
  const float len = glm::length(d);
  if (len < 1e-4f) return;
  const glm::vec3 up = d / len;
  const glm::vec3 helper = std::fabs(up.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 x = glm::normalize(glm::cross(helper, up));
  const glm::vec3 z = glm::cross(x, up);
  Part(mesh, At((a + b) * 0.5f, FromAxes(x, up, z)), color,
       [&](MeshBuilder& bl) { bl.Cylinder(radius, len, segments, true); });
}

std::vector<LoftSection> Stations(float z0, float z1, int count, auto&& fill) {
  std::vector<LoftSection> out;
  for (int i = 0; i <= count; ++i) {
    LoftSection s;
    s.z = z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(count);
    fill(s);
    out.push_back(s);
  }
  return out;
}

}  // namespace

glm::mat4 VehiclePose::Matrix() const { return At(position, rotation); }

void VehicleModel::SharedMaterials(VehicleModel& m) {
  static const auto glass = [] {
    auto g = Material::Create("Standard", "VehicleGlass", Color(0.10f, 0.13f, 0.17f));
    g->SetFloat("_Glossiness", 0.95f);
    return g;
  }();
  static const auto trim = [] {
    auto t = Material::Create("Standard", "VehicleTrim", Color::White());
    t->SetFloat("_Glossiness", 0.35f);
    return t;
  }();
  static const auto wheel = [] {
    auto w = Material::Create("Standard", "VehicleWheel", Color::White());
    w->SetFloat("_Glossiness", 0.5f);
    return w;
  }();
  // The brake lights light this material's instances up (emission keyword and colour) while braking.
  static const auto tail = Material::Create("Standard", "TailLight", Color(0.55f, 0.04f, 0.04f));
  static const auto head = [] {
    auto h = Material::Create("Standard", "HeadLight", Color(0.95f, 0.95f, 0.88f));
    h->EnableKeyword("_EMISSION");
    h->SetColor("_EmissionColor", Color(0.9f, 0.9f, 0.8f));
    return h;
  }();
  static const auto red = [] {
    auto r = Material::Create("Standard", "PoliceRed", Color(0.9f, 0.05f, 0.05f));
    r->EnableKeyword("_EMISSION");
    r->SetColor("_EmissionColor", Color(1.0f, 0.1f, 0.1f));
    return r;
  }();
  static const auto blue = [] {
    auto b = Material::Create("Standard", "PoliceBlue", Color(0.05f, 0.15f, 0.95f));
    b->EnableKeyword("_EMISSION");
    b->SetColor("_EmissionColor", Color(0.15f, 0.3f, 1.0f));
    return b;
  }();
  m.glass = glass;
  m.trim = trim;
  m.wheel = wheel;
  m.tailLight = tail;
  m.headLight = head;
  m.redLens = red;
  m.blueLens = blue;
}

std::shared_ptr<const VehicleModel> VehicleModel::Build(const VehicleSpec& spec) {
  auto model = std::make_shared<VehicleModel>();
  VehicleModel& m = *model;
  m.spec = spec;
  SharedMaterials(m);
  m.paint = Material::Create("CarPaint", spec.name + " Paint", spec.paint);
  m.doorPaint = m.paint;
  if (spec.police) {
    // Two-tone livery: white doors on a dark body, or dark doors on a light one.
    const float lum = spec.paint.r * 0.3f + spec.paint.g * 0.59f + spec.paint.b * 0.11f;
    m.doorPaint = Material::Create("CarPaint", spec.name + " Door Paint",
                                   lum < 0.5f ? Color(0.93f, 0.93f, 0.95f) : Color(0.05f, 0.06f, 0.12f));
  }

  const Proportions p = ProportionsOf(spec.style);
  const float L = spec.length, W = spec.width, H = spec.height, R = spec.wheelRadius;
  Outline o{spec, p, spec.wheelbase * 0.5f + L * 0.015f, -spec.wheelbase * 0.5f + L * 0.015f};
  const float zF = L * 0.5f, zB = -L * 0.5f;
  const float belt = o.Y(p.belt), roof = o.RoofY();
  const float clr = spec.groundClearance;
  const std::string& n = spec.name;

  // Wheels: holders at the axle ends, resting on the ground.
  const float track = W * 0.5f - spec.wheelWidth * 0.5f - 0.03f;
  m.wheels[0].position = {-track, R, o.zFrontAxle};
  m.wheels[1].position = {track, R, o.zFrontAxle};
  m.wheels[2].position = {-track, R, o.zRearAxle};
  m.wheels[3].position = {track, R, o.zRearAxle};

  // --- body: the lower shell, the roof and the pillars, in paint.
  {
    Mesh body;
    MeshTools::AppendLoft(body, Stations(zB, zF, Detail(44, 12), [&](LoftSection& s) {
      s.bottom = o.Bottom(s.z);
      s.top = o.Top(s.z);
      s.halfWidthBottom = o.HalfWidth(s.z) * 0.97f;
      s.halfWidthTop = o.HalfWidth(s.z) * 0.95f;
    }), DetailRing(20, 12), 4.0f, Color::White());
    const float rz0 = o.Z(p.roofRear) - 0.03f, rz1 = o.Z(p.roofFront) + 0.03f;
    const float roofHalf = W * 0.5f * p.roofTaper;
    MeshTools::AppendLoft(body, Stations(rz0, rz1, Detail(6, 3), [&](LoftSection& s) {
      s.bottom = roof - 0.05f;
      s.top = H;
      s.halfWidthBottom = roofHalf + 0.03f;
      s.halfWidthTop = roofHalf;
    }), DetailRing(16, 8), 4.0f, Color::White());
    // Pillars: thin posts from the window line up to the roof at both ends of the glass house.
    for (float side : {-1.0f, 1.0f}) {
      const float pillarX = side * (W * 0.5f * (p.roofTaper + 0.95f) * 0.5f);
      for (float share : {p.cabRear + (p.roofRear - p.cabRear) * 0.55f, p.roofFront + (p.cabFront - p.roofFront) * 0.45f}) {
        const float z = o.Z(share);
        Tube(body, {side * W * 0.5f * 0.93f, belt - 0.02f, z + (share > 0.5f ? 0.06f : -0.06f)},
             {side * W * 0.5f * p.roofTaper, roof - 0.02f, o.Z(share > 0.5f ? p.roofFront : p.roofRear)}, 0.035f,
             Color::White(), 6);
      }
      if (p.roofFront - p.roofRear > 0.25f) {  // a centre post on long glass houses
        const float z = o.Z((p.roofRear + p.roofFront) * 0.5f);
        Box(body, {pillarX, (belt + roof) * 0.5f, z}, {0.05f, roof - belt, 0.09f}, Color::White());
      }
    }
    m.body = {std::string(VehicleNames::kBody), {}, MeshTools::Finish(std::move(body), n + " Body"), m.paint};
  }

  // --- glass house
  {
    Mesh glass;
    MeshTools::AppendLoft(glass, Stations(o.Z(p.cabRear), o.Z(p.cabFront), Detail(18, 6), [&](LoftSection& s) {
      s.bottom = belt - 0.06f;
      s.top = std::max(o.CabinTop(s.z), s.bottom + 0.02f);
      s.halfWidthBottom = o.HalfWidth(s.z) * 0.93f;
      s.halfWidthTop = W * 0.5f * p.roofTaper;
    }), DetailRing(16, 8), 5.0f, Color::White());
    m.windows = {std::string(VehicleNames::kWindows), {}, MeshTools::Finish(std::move(glass), n + " Windows"), m.glass};
  }

  // --- trim: grille, mirrors, exhausts, plates, and the style's extras.
  {
    Mesh trim;
    const float hoodY = o.Top(zF - 0.05f);
    Box(trim, {0, hoodY - 0.13f, zF - 0.02f}, {W * 0.42f, 0.14f, 0.05f}, kDark, 0.02f);  // grille
    Box(trim, {0, clr + 0.42f, zF + 0.03f}, {0.52f, 0.12f, 0.02f}, kPlate);
    Box(trim, {0, clr + 0.42f, zB - 0.03f}, {0.52f, 0.12f, 0.02f}, kPlate);
    for (float side : {-1.0f, 1.0f}) {
      const float z = o.Z(p.cabFront) - 0.12f;
      Box(trim, {side * (o.HalfWidth(z) + 0.08f), belt + 0.08f, z}, {0.16f, 0.1f, 0.07f}, kDark, 0.02f);  // mirror
      Tube(trim, {side * W * 0.22f, clr + 0.1f, zB + 0.12f}, {side * W * 0.22f, clr + 0.1f, zB - 0.06f}, 0.045f,
           kChrome, 8);  // exhaust
      // side sills between the wheel arches
      const float za = o.zRearAxle + R + 0.1f, zb = o.zFrontAxle - R - 0.1f;
      if (zb > za) Box(trim, {side * (W * 0.5f - 0.02f), clr + 0.05f, (za + zb) * 0.5f}, {0.06f, 0.08f, zb - za}, kDark);
    }
    if (spec.style == BodyStyle::Pickup) {
      // The bed: a dark liner sunk into the rear deck, with side rails.
      const float z0 = zB + 0.18f, z1 = o.Z(p.cabRear) - 0.05f;
      Box(trim, {0, belt - 0.005f, (z0 + z1) * 0.5f}, {W * 0.82f, 0.03f, z1 - z0}, kDark);
      for (float side : {-1.0f, 1.0f}) {
        Box(trim, {side * W * 0.44f, belt + 0.04f, (z0 + z1) * 0.5f}, {0.06f, 0.06f, z1 - z0}, Color(0.2f, 0.2f, 0.22f));
      }
    }
    if (spec.style == BodyStyle::Truck) {
      // The cargo box behind the cab: sharp edges (a rounded box this big shades like a cushion).
      const float z0 = zB + 0.05f, z1 = o.Z(p.cabRear) - 0.08f;
      Box(trim, {0, (belt - 0.15f + H) * 0.5f, (z0 + z1) * 0.5f}, {W, H - belt + 0.15f, z1 - z0},
          Color(0.86f, 0.86f, 0.83f));
    }
    m.trimParts = {std::string(VehicleNames::kTrim), {}, MeshTools::Finish(std::move(trim), n + " Trim"), m.trim};
  }

  // --- lights
  {
    Mesh head;
    const float hoodY = o.Top(zF - 0.05f);
    for (float side : {-1.0f, 1.0f}) {
      Box(head, {side * (W * 0.5f - 0.26f), hoodY - 0.1f, zF - 0.03f}, {0.32f, 0.11f, 0.08f}, Color::White(), 0.02f);
    }
    m.headLights = {std::string(VehicleNames::kHeadLights), {}, MeshTools::Finish(std::move(head), n + " Head Lights"),
                    m.headLight};
    const float tailY = spec.style == BodyStyle::Truck ? clr + 0.55f : o.Y(p.tail) - 0.12f;
    const float tailZ = spec.style == BodyStyle::Truck ? zB + 0.02f : zB + 0.03f;
    for (int i = 0; i < 2; ++i) {
      const float side = i == 0 ? -1.0f : 1.0f;
      VehiclePose pose{{side * (W * 0.5f - 0.2f), tailY, tailZ}};
      Mesh tl;
      Box(tl, pose.position, {0.3f, 0.12f, 0.08f}, Color::White(), 0.02f);
      VehicleNode& node = i == 0 ? m.tailLightLeft : m.tailLightRight;
      node = {std::string(i == 0 ? VehicleNames::kTailLightLeft : VehicleNames::kTailLightRight), pose,
              Localize(std::move(tl), pose, n + (i == 0 ? " Tail Light L" : " Tail Light R")), m.tailLight};
    }
  }

  // --- panels
  auto panel = [&](VehiclePanelKind kind, const char* name, const VehiclePose& pose, Mesh&& mesh,
                   std::shared_ptr<Material> mat, glm::vec3 axis, float lower, float upper) {
    VehiclePanel& pn = m.panels[static_cast<int>(kind)];
    pn.kind = kind;
    pn.node = {name, pose, Localize(std::move(mesh), pose, n + " " + name), std::move(mat)};
    pn.axis = axis;
    pn.lowerLimit = lower;
    pn.upperLimit = upper;
  };
  // Doors hang on their front edge with their local z pointing up, so that the hinge turns about (0, 0, 1)
  // for the left door and (0, 0, -1) for the right one.
  const glm::quat doorRot = FromAxes({1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  {
    const float doorFront = std::min(o.Z(p.cabFront) - 0.06f, o.zFrontAxle - R - 0.12f);
    const float doorLen = std::min(spec.style == BodyStyle::Van || spec.style == BodyStyle::Truck ? 0.95f : 1.15f,
                                   std::max(0.6f, doorFront - (o.zRearAxle + R + 0.1f)));
    const float y0 = clr + 0.1f, y1 = belt - 0.03f;
    for (int i = 0; i < 2; ++i) {
      const float side = i == 0 ? -1.0f : 1.0f;
      const float x = side * (o.HalfWidth(doorFront - doorLen * 0.5f) * 0.97f - 0.006f);
      VehiclePose pose{{x, (y0 + y1) * 0.5f, doorFront}, doorRot};
      Mesh door;
      Box(door, {x, (y0 + y1) * 0.5f, doorFront - doorLen * 0.5f}, {0.05f, y1 - y0, doorLen}, Color::White(), 0.02f);
      Box(door, {x + side * 0.03f, y1 - 0.12f, doorFront - doorLen + 0.18f}, {0.02f, 0.04f, 0.14f}, kDark);  // handle
      panel(i == 0 ? VehiclePanelKind::LeftDoor : VehiclePanelKind::RightDoor,
            i == 0 ? VehicleNames::kDoorLeft : VehicleNames::kDoorRight, pose, std::move(door), m.doorPaint,
            {0, 0, i == 0 ? 1.0f : -1.0f}, 0.0f, 90.0f);
    }
  }
  {  // hood: hinged at its rear edge below the windshield, opens upwards
    const float z0 = o.Z(p.cabFront) + 0.02f, z1 = zF - 0.2f;
    VehiclePose pose{{0, o.Top(z0) + 0.01f, z0}};
    Mesh hood;
    MeshTools::AppendLoft(hood, Stations(z0, z1, Detail(10, 4), [&](LoftSection& s) {
      s.bottom = o.Top(s.z) - 0.012f;
      s.top = o.Top(s.z) + 0.022f;
      s.halfWidthBottom = s.halfWidthTop = o.HalfWidth(s.z) * 0.84f;
    }), DetailRing(12, 8), 6.0f, Color::White());
    panel(VehiclePanelKind::Hood, VehicleNames::kHood, pose, std::move(hood), m.paint, {1, 0, 0}, -55.0f, 0.0f);
  }
  VehiclePose spoilerBase;  // where the spoiler variants sit, in the car's frame
  {  // trunk lid, rear hatch, tailgate or cargo doors (flat panels keep sharp edges: rounded ones this big
     // shade like cushions)
    Mesh trunk;
    VehiclePose pose;
    if (spec.style == BodyStyle::Pickup) {
      // Tailgate: hinged at its foot; turned half round so the hinge's positive swing drops it backwards.
      const float y0 = clr + 0.3f, y1 = belt + 0.04f;
      pose = {{0, y0, zB + 0.02f}, glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0))};
      Box(trunk, {0, (y0 + y1) * 0.5f, zB + 0.02f}, {W * 0.82f, y1 - y0, 0.06f}, Color::White());
      spoilerBase = {{0, y1, zB + 0.02f}};
    } else if (spec.style == BodyStyle::Truck) {
      const float y0 = belt, y1 = H - 0.1f;
      pose = {{0, y1, zB + 0.02f}};
      Box(trunk, {0, (y0 + y1) * 0.5f, zB + 0.02f}, {W * 0.9f, y1 - y0, 0.06f}, Color::White());
      spoilerBase = {{0, H + 0.02f, zB + 0.3f}};
    } else if (p.hatch) {
      // Rear hatch below the rear window, hinged at its top.
      const float y0 = clr + 0.28f, y1 = o.Top(zB + 0.05f) - 0.02f;
      const float z = zB + 0.015f;
      pose = {{0, y1, z}};
      Box(trunk, {0, (y0 + y1) * 0.5f, z}, {W * 0.78f, y1 - y0, 0.05f}, Color::White());
      spoilerBase = {{0, H - 0.01f, o.Z(p.roofRear) - 0.02f}};
    } else {
      // Boot lid on the rear deck, hinged at its front edge below the rear window.
      const float z0 = o.Z(p.cabRear) - 0.03f, z1 = zB + 0.06f;
      pose = {{0, o.Top(z0) + 0.01f, z0}};
      MeshTools::AppendLoft(trunk, Stations(z1, z0, Detail(8, 4), [&](LoftSection& s) {
        s.bottom = o.Top(s.z) - 0.012f;
        s.top = o.Top(s.z) + 0.022f;
        s.halfWidthBottom = s.halfWidthTop = o.HalfWidth(s.z) * 0.84f;
      }), DetailRing(12, 8), 6.0f, Color::White());
      spoilerBase = {{0, o.Top(z1 + 0.1f) + 0.02f, z1 + 0.1f}};
    }
    panel(VehiclePanelKind::Trunk, VehicleNames::kTrunk, pose, std::move(trunk),
          spec.style == BodyStyle::Truck ? m.trim : m.paint, {1, 0, 0}, 0.0f, 50.0f);
  }
  for (int i = 0; i < 2; ++i) {  // bumpers: hinged along their top edge, a small swing either way
    const bool front = i == 0;
    const float z = front ? zF - 0.06f : zB + 0.06f;
    const float y0 = clr + 0.08f, y1 = clr + 0.36f;
    VehiclePose pose{{0, y1, z}};
    Mesh bumper;
    Box(bumper, {0, (y0 + y1) * 0.5f, z + (front ? 0.02f : -0.02f)}, {W * 0.97f, y1 - y0, 0.22f}, Color::White(), 0.07f);
    panel(front ? VehiclePanelKind::FrontBumper : VehiclePanelKind::RearBumper,
          front ? VehicleNames::kBumperFront : VehicleNames::kBumperRear, pose, std::move(bumper), m.paint,
          {1, 0, 0}, 3.0f, -3.0f);
  }

  // --- tuning slots: three variants each, drawn in the car's frame and carried by a panel or the body.
  auto slot = [&](VehicleSlotKind kind, const char* holder, const VehiclePose& parentPose, const char* parentName,
                  std::vector<std::pair<Mesh, std::shared_ptr<Material>>> variants) {
    VehicleSlot& sl = m.slots[static_cast<int>(kind)];
    sl.kind = kind;
    sl.holderName = holder;
    sl.parentName = parentName;
    for (size_t v = 0; v < variants.size(); ++v) {
      const std::string vname = std::string(holder) + "_" + std::to_string(v);
      sl.variants.push_back({vname, parentPose, Localize(std::move(variants[v].first), parentPose, n + " " + vname),
                             variants[v].second});
    }
  };
  const VehiclePose& fb = m.panels[4].node.pose;
  const VehiclePose& rb = m.panels[5].node.pose;
  {
    const float y = clr + 0.06f, z = zF - 0.02f;
    Mesh lip, splitter, bar;
    Box(lip, {0, y, z}, {W * 0.86f, 0.05f, 0.16f}, kDark, 0.015f);
    Box(splitter, {0, y - 0.02f, z + 0.06f}, {W * 0.98f, 0.03f, 0.3f}, kDark);
    for (float side : {-1.0f, 1.0f}) Box(splitter, {side * W * 0.42f, y + 0.12f, z + 0.12f}, {0.12f, 0.02f, 0.1f}, kDark);
    for (float side : {-1.0f, 1.0f}) {
      Tube(bar, {side * W * 0.3f, y, z + 0.16f}, {side * W * 0.3f, clr + 0.72f, z + 0.16f}, 0.035f, kChrome);
    }
    Tube(bar, {-W * 0.33f, clr + 0.62f, z + 0.16f}, {W * 0.33f, clr + 0.62f, z + 0.16f}, 0.035f, kChrome);
    Tube(bar, {-W * 0.33f, clr + 0.3f, z + 0.18f}, {W * 0.33f, clr + 0.3f, z + 0.18f}, 0.035f, kChrome);
    std::vector<std::pair<Mesh, std::shared_ptr<Material>>> v;
    v.emplace_back(std::move(lip), m.trim);
    v.emplace_back(std::move(splitter), m.trim);
    v.emplace_back(std::move(bar), m.trim);
    slot(VehicleSlotKind::BumperFront, VehicleNames::kBumperFrontParts, fb, VehicleNames::kBumperFront, std::move(v));
  }
  {
    const float y = clr + 0.06f, z = zB + 0.02f;
    Mesh lip, diffuser, hitch;
    Box(lip, {0, y, z}, {W * 0.8f, 0.05f, 0.14f}, kDark, 0.015f);
    Box(diffuser, {0, y - 0.01f, z - 0.04f}, {W * 0.9f, 0.04f, 0.24f}, kDark);
    for (int f = -2; f <= 2; ++f) Box(diffuser, {f * W * 0.12f, y + 0.05f, z - 0.06f}, {0.02f, 0.1f, 0.2f}, kDark);
    Box(hitch, {0, y + 0.02f, z - 0.1f}, {0.12f, 0.08f, 0.26f}, kDark);
    Part(hitch, At({0, y + 0.1f, z - 0.2f}), kChrome, [](MeshBuilder& b) { b.Sphere(0.045f, Detail(6, 4), Detail(8, 5)); });
    Box(hitch, {0, y + 0.04f, z - 0.03f}, {W * 0.5f, 0.04f, 0.1f}, Color(0.25f, 0.25f, 0.27f));
    std::vector<std::pair<Mesh, std::shared_ptr<Material>>> v;
    v.emplace_back(std::move(lip), m.trim);
    v.emplace_back(std::move(diffuser), m.trim);
    v.emplace_back(std::move(hitch), m.trim);
    slot(VehicleSlotKind::BumperRear, VehicleNames::kBumperRearParts, rb, VehicleNames::kBumperRear, std::move(v));
  }
  {
    const VehiclePose& hp = m.panels[3].node.pose;
    const float z0 = hp.position.z, z1 = zF - 0.25f, zm = (z0 + z1) * 0.5f;
    const float y = o.Top(zm) + 0.02f;
    Mesh ridge, scoop, vents;
    Box(ridge, {0, y + 0.012f, zm}, {W * 0.3f, 0.025f, (z1 - z0) * 0.8f}, Color::White(), 0.01f);
    Box(scoop, {0, y + 0.06f, zm - 0.05f}, {W * 0.3f, 0.12f, (z1 - z0) * 0.45f}, Color::White(), 0.03f);
    Box(scoop, {0, y + 0.07f, zm - 0.05f + (z1 - z0) * 0.225f}, {W * 0.24f, 0.07f, 0.02f}, kDark);
    for (float side : {-1.0f, 1.0f}) {
      Box(vents, {side * W * 0.2f, y + 0.015f, zm}, {W * 0.14f, 0.03f, (z1 - z0) * 0.35f}, kDark, 0.01f);
    }
    std::vector<std::pair<Mesh, std::shared_ptr<Material>>> v;
    v.emplace_back(std::move(ridge), m.paint);
    v.emplace_back(std::move(scoop), m.paint);
    v.emplace_back(std::move(vents), m.trim);
    slot(VehicleSlotKind::Hood, VehicleNames::kHoodParts, hp, VehicleNames::kHood, std::move(v));
  }
  {
    const VehiclePose& tp = m.panels[2].node.pose;
    const glm::vec3 b = spoilerBase.position;
    const float back = (p.hatch && spec.style != BodyStyle::Truck) ? 0.0f : -0.05f;
    Mesh lip, wing, tall;
    Box(lip, {0, b.y + 0.025f, b.z + back}, {W * 0.7f, 0.04f, 0.12f}, Color::White(), 0.015f);
    for (float side : {-1.0f, 1.0f}) Box(wing, {side * W * 0.3f, b.y + 0.08f, b.z + back}, {0.05f, 0.16f, 0.08f}, kDark);
    Box(wing, {0, b.y + 0.17f, b.z + back - 0.03f}, {W * 0.82f, 0.035f, 0.24f}, Color::White(), 0.012f);
    for (float side : {-1.0f, 1.0f}) {
      Box(tall, {side * W * 0.28f, b.y + 0.16f, b.z + back}, {0.05f, 0.32f, 0.08f}, kDark);
      Box(tall, {side * W * 0.44f, b.y + 0.33f, b.z + back - 0.04f}, {0.02f, 0.14f, 0.3f}, kDark);
    }
    Box(tall, {0, b.y + 0.33f, b.z + back - 0.04f}, {W * 0.88f, 0.04f, 0.28f}, Color::White(), 0.012f);
    std::vector<std::pair<Mesh, std::shared_ptr<Material>>> v;
    v.emplace_back(std::move(lip), m.paint);
    v.emplace_back(std::move(wing), m.paint);
    v.emplace_back(std::move(tall), m.paint);
    slot(VehicleSlotKind::Spoiler, VehicleNames::kSpoilerParts, tp, VehicleNames::kTrunk, std::move(v));
  }
  {
    const float zr = o.Z((p.roofRear + p.roofFront) * 0.5f);
    const float rl = o.Z(p.roofFront) - o.Z(p.roofRear);
    const float roofHalf = W * 0.5f * p.roofTaper;
    const float zAntenna = spec.police ? o.Z(p.roofRear) + 0.1f : zr;
    Mesh antenna, scoop, rack;
    Tube(antenna, {roofHalf * 0.5f, H - 0.01f, zAntenna}, {roofHalf * 0.5f, H + 0.4f, zAntenna - 0.05f}, 0.008f, kDark, 5);
    Box(antenna, {roofHalf * 0.5f, H + 0.01f, zAntenna}, {0.05f, 0.03f, 0.08f}, kDark);
    Box(scoop, {0, H + 0.05f, zr + rl * 0.2f}, {W * 0.26f, 0.1f, rl * 0.3f}, Color::White(), 0.03f);
    Box(scoop, {0, H + 0.06f, zr + rl * 0.35f}, {W * 0.2f, 0.06f, 0.02f}, kDark);
    for (float side : {-1.0f, 1.0f}) {
      Box(rack, {side * roofHalf * 0.85f, H + 0.05f, zr}, {0.04f, 0.05f, rl * 0.85f}, Color(0.15f, 0.15f, 0.16f));
    }
    for (float f : {-0.3f, 0.0f, 0.3f}) {
      Box(rack, {0, H + 0.08f, zr + f * rl}, {roofHalf * 1.8f, 0.03f, 0.04f}, Color(0.15f, 0.15f, 0.16f));
    }
    std::vector<std::pair<Mesh, std::shared_ptr<Material>>> v;
    v.emplace_back(std::move(antenna), m.trim);
    v.emplace_back(std::move(scoop), m.paint);
    v.emplace_back(std::move(rack), m.trim);
    slot(VehicleSlotKind::Roof, VehicleNames::kRoofParts, VehiclePose{}, VehicleNames::kBody, std::move(v));
  }

  // --- wheel variants, in a left wheel holder's frame: the axle along x, the rim facing out (-x).
  {
    const float ww = spec.wheelWidth;
    const glm::quat axleX = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1));
    auto tire = [&](Mesh& w, Color rimColor, float rimShare) {
      Part(w, At({0, 0, 0}, axleX), kRubber, [&](MeshBuilder& b) { b.Cylinder(R, ww, Detail(22, 10), true); });
      Part(w, At({-ww * 0.5f - 0.004f, 0, 0}, axleX), rimColor, [&](MeshBuilder& b) { b.Cylinder(R * rimShare, 0.02f, Detail(22, 10), true); });
    };
    auto spokes = [&](Mesh& w, int count, float thick, Color c) {
      for (int k = 0; k < count; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(count);
        const glm::quat q = glm::angleAxis(a, glm::vec3(1, 0, 0));
        Part(w, At({-ww * 0.5f - 0.02f, 0, 0}, q) * At({0, R * 0.33f, 0}), c,
             [&](MeshBuilder& b) { b.Box({0.025f, R * 0.62f, thick}); });
      }
      Part(w, At({-ww * 0.5f - 0.03f, 0, 0}, axleX), c, [&](MeshBuilder& b) { b.Cylinder(R * 0.16f, 0.03f, Detail(10, 6), true); });
    };
    Mesh sport, mesh, steel;
    tire(sport, Color(0.2f, 0.2f, 0.22f), 0.7f);
    spokes(sport, 5, R * 0.16f, kSilver);
    tire(mesh, Color(0.12f, 0.12f, 0.13f), 0.72f);
    spokes(mesh, 10, R * 0.06f, Color(0.55f, 0.45f, 0.2f));
    tire(steel, Color(0.1f, 0.1f, 0.1f), 0.68f);
    Part(steel, At({-ww * 0.5f - 0.02f, 0, 0}, axleX), kChrome, [&](MeshBuilder& b) { b.Cylinder(R * 0.42f, 0.03f, Detail(16, 8), true); });
    Part(steel, At({-ww * 0.5f - 0.04f, 0, 0}, axleX), kSilver, [&](MeshBuilder& b) { b.Cylinder(R * 0.14f, 0.03f, Detail(10, 6), true); });
    const char* names[] = {"Sport", "Mesh", "Steel"};
    Mesh* meshes[] = {&sport, &mesh, &steel};
    for (int v = 0; v < 3; ++v) {
      m.wheelVariants.push_back({std::string("Wheel_") + names[v], {}, MeshTools::Finish(std::move(*meshes[v]), n + " Wheel " + names[v]), m.wheel});
    }
  }

  // --- police light bar
  if (spec.police) {
    const float z = o.Z((p.roofRear + p.roofFront) * 0.5f) + 0.05f;
    VehiclePose barPose{{0, H, z}};
    Mesh bar;
    Box(bar, {0, H + 0.03f, z}, {W * 0.62f, 0.06f, 0.26f}, kDark, 0.02f);
    m.lightBar = {std::string(VehicleNames::kLightBar), barPose, Localize(std::move(bar), barPose, n + " Light Bar"), m.trim};
    for (int i = 0; i < 2; ++i) {
      const float side = i == 0 ? -1.0f : 1.0f;
      VehiclePose lensPose{{side * W * 0.17f, H + 0.1f, z}};
      Mesh lens;
      Box(lens, lensPose.position, {W * 0.26f, 0.09f, 0.22f}, Color::White(), 0.03f);
      VehicleNode& node = i == 0 ? m.redLight : m.blueLight;
      node = {std::string(i == 0 ? VehicleNames::kRedLight : VehicleNames::kBlueLight), lensPose,
              Localize(std::move(lens), lensPose, n + (i == 0 ? " Red Lens" : " Blue Lens")), i == 0 ? m.redLens : m.blueLens};
    }
  }

  m.camTarget = {0, H * 0.75f, 0};
  m.healthBar = {0, H + 0.9f, 0};
  m.sparks = {0, H * 0.45f, zF};
  m.smoke = {0, o.Top(zF - 0.4f) + 0.05f, zF - 0.5f};
  m.fire = {0, belt, zF * 0.45f};
  m.boostLeft = {-W * 0.22f, clr + 0.1f, zB - 0.1f};
  m.boostRight = {W * 0.22f, clr + 0.1f, zB - 0.1f};
  return model;
}
