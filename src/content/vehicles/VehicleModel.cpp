// A car model's meshes, built in named steps over the car's shape: body, windows, trim, lights, panels,
// tuning variants, wheels and the police light bar. Each step draws in the car's frame and leaves its nodes
// on the model; the order of the steps is the order of the meshes.
#include "content/vehicles/VehicleModel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "content/vehicles/VehicleDrawing.h"
#include "content/vehicles/VehicleNames.h"
#include "content/vehicles/VehiclePanels.h"
#include "content/vehicles/VehicleShape.h"
#include "content/vehicles/VehicleTuningParts.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/MeshTools.h"

namespace {

using VehicleDrawing::At;
using VehicleDrawing::Box;
using VehicleDrawing::Detail;
using VehicleDrawing::DetailRing;
using VehicleDrawing::kChrome;
using VehicleDrawing::kDark;
using VehicleDrawing::kPlate;
using VehicleDrawing::kRubber;
using VehicleDrawing::kSilver;
using VehicleDrawing::Localize;
using VehicleDrawing::Part;
using VehicleDrawing::Stations;
using VehicleDrawing::Tube;

// The car's own paint; a police car's doors take the other tone of a two-tone livery.
void Paint(VehicleModel& model) {
  const VehicleSpec& spec = model.spec;
  model.paint = Material::Create("CarPaint", spec.name + " Paint", spec.paint);
  model.doorPaint = model.paint;
  if (spec.police) {
    // White doors on a dark body, or dark doors on a light one.
    const float luminance = spec.paint.r * 0.3f + spec.paint.g * 0.59f + spec.paint.b * 0.11f;
    model.doorPaint = Material::Create("CarPaint", spec.name + " Door Paint",
                                       luminance < 0.5f ? Color(0.93f, 0.93f, 0.95f) : Color(0.05f, 0.06f, 0.12f));
  }
}

// The wheel holders at the axle ends, resting on the ground: front left, front right, rear left, rear right.
void PlaceWheels(VehicleModel& model, const VehicleShape& car) {
  const float track = car.width * 0.5f - car.wheelWidth * 0.5f - 0.03f;
  model.wheels[0].position = {-track, car.wheelRadius, car.frontAxleZ};
  model.wheels[1].position = {track, car.wheelRadius, car.frontAxleZ};
  model.wheels[2].position = {-track, car.wheelRadius, car.rearAxleZ};
  model.wheels[3].position = {track, car.wheelRadius, car.rearAxleZ};
}

// The lower shell, the roof and the pillars, in paint.
void BuildBody(VehicleModel& model, const VehicleShape& car) {
  const Proportions& profile = car.profile;
  Mesh body;
  MeshTools::AppendLoft(body, Stations(car.rearZ, car.frontZ, Detail(44, 12), [&](LoftSection& section) {
    section.bottom = car.Bottom(section.z);
    section.top = car.Top(section.z);
    section.halfWidthBottom = car.HalfWidth(section.z) * 0.97f;
    section.halfWidthTop = car.HalfWidth(section.z) * 0.95f;
  }), DetailRing(20, 12), 4.0f, Color::White());
  const float roofHalfWidth = car.width * 0.5f * profile.roofTaper;
  const float roofPanelRearZ = car.roofRearZ - 0.03f, roofPanelFrontZ = car.roofFrontZ + 0.03f;
  MeshTools::AppendLoft(body, Stations(roofPanelRearZ, roofPanelFrontZ, Detail(6, 3), [&](LoftSection& section) {
    section.bottom = car.roofY - 0.05f;
    section.top = car.height;
    section.halfWidthBottom = roofHalfWidth + 0.03f;
    section.halfWidthTop = roofHalfWidth;
  }), DetailRing(16, 8), 4.0f, Color::White());
  // Pillars: thin posts from the window line up to the roof at both ends of the glass house.
  const float rearPillar = profile.cabRear + (profile.roofRear - profile.cabRear) * 0.55f;
  const float frontPillar = profile.roofFront + (profile.cabFront - profile.roofFront) * 0.45f;
  for (float side : {-1.0f, 1.0f}) {
    const float pillarX = side * (car.width * 0.5f * (profile.roofTaper + 0.95f) * 0.5f);
    for (float pillarShare : {rearPillar, frontPillar}) {
      const bool front = pillarShare > 0.5f;
      const float z = car.ZAt(pillarShare);
      Tube(body, {side * car.width * 0.5f * 0.93f, car.beltY - 0.02f, z + (front ? 0.06f : -0.06f)},
           {side * car.width * 0.5f * profile.roofTaper, car.roofY - 0.02f, front ? car.roofFrontZ : car.roofRearZ},
           0.035f, Color::White(), 6);
    }
    if (profile.roofFront - profile.roofRear > 0.25f) {  // a centre post on long glass houses
      Box(body, {pillarX, (car.beltY + car.roofY) * 0.5f, car.roofMiddleZ}, {0.05f, car.roofY - car.beltY, 0.09f},
          Color::White());
    }
  }
  model.body = {std::string(VehicleNames::kBody), {}, MeshTools::Finish(std::move(body), model.spec.name + " Body"),
                model.paint};
}

// The glass house, from the window line up to the roof.
void BuildWindows(VehicleModel& model, const VehicleShape& car) {
  Mesh glass;
  MeshTools::AppendLoft(glass, Stations(car.cabRearZ, car.cabFrontZ, Detail(18, 6), [&](LoftSection& section) {
    section.bottom = car.beltY - 0.06f;
    section.top = std::max(car.CabinTop(section.z), section.bottom + 0.02f);
    section.halfWidthBottom = car.HalfWidth(section.z) * 0.93f;
    section.halfWidthTop = car.width * 0.5f * car.profile.roofTaper;
  }), DetailRing(16, 8), 5.0f, Color::White());
  model.windows = {std::string(VehicleNames::kWindows), {},
                   MeshTools::Finish(std::move(glass), model.spec.name + " Windows"), model.glass};
}

// Grille, mirrors, exhausts, plates and sills, and the style's extras: a pickup's bed, a truck's cargo box.
void BuildTrim(VehicleModel& model, const VehicleShape& car) {
  const float clearance = car.groundClearance;
  Mesh trim;
  const float hoodY = car.Top(car.frontZ - 0.05f);
  Box(trim, {0, hoodY - 0.13f, car.frontZ - 0.02f}, {car.width * 0.42f, 0.14f, 0.05f}, kDark, 0.02f);  // grille
  Box(trim, {0, clearance + 0.42f, car.frontZ + 0.03f}, {0.52f, 0.12f, 0.02f}, kPlate);
  Box(trim, {0, clearance + 0.42f, car.rearZ - 0.03f}, {0.52f, 0.12f, 0.02f}, kPlate);
  for (float side : {-1.0f, 1.0f}) {
    const float mirrorZ = car.cabFrontZ - 0.12f;
    Box(trim, {side * (car.HalfWidth(mirrorZ) + 0.08f), car.beltY + 0.08f, mirrorZ}, {0.16f, 0.1f, 0.07f}, kDark,
        0.02f);  // mirror
    const float exhaustX = side * car.width * 0.22f;  // the exhaust pipe
    Tube(trim, {exhaustX, clearance + 0.1f, car.rearZ + 0.12f}, {exhaustX, clearance + 0.1f, car.rearZ - 0.06f}, 0.045f,
         kChrome, 8);
    // side sills between the wheel arches
    const float sillRearZ = car.rearAxleZ + car.wheelRadius + 0.1f;
    const float sillFrontZ = car.frontAxleZ - car.wheelRadius - 0.1f;
    if (sillFrontZ > sillRearZ) {
      Box(trim, {side * (car.width * 0.5f - 0.02f), clearance + 0.05f, (sillRearZ + sillFrontZ) * 0.5f},
          {0.06f, 0.08f, sillFrontZ - sillRearZ}, kDark);
    }
  }
  if (car.spec.style == BodyStyle::Pickup) {
    // The bed: a dark liner sunk into the rear deck, with side rails.
    const float bedRearZ = car.rearZ + 0.18f, bedFrontZ = car.cabRearZ - 0.05f;
    const float bedZ = (bedRearZ + bedFrontZ) * 0.5f, bedLength = bedFrontZ - bedRearZ;
    Box(trim, {0, car.beltY - 0.005f, bedZ}, {car.width * 0.82f, 0.03f, bedLength}, kDark);
    for (float side : {-1.0f, 1.0f}) {
      Box(trim, {side * car.width * 0.44f, car.beltY + 0.04f, bedZ}, {0.06f, 0.06f, bedLength},
          Color(0.2f, 0.2f, 0.22f));  // rail
    }
  }
  if (car.spec.style == BodyStyle::Truck) {
    // The cargo box behind the cab: sharp edges (a rounded box this big shades like a cushion).
    const float boxRearZ = car.rearZ + 0.05f, boxFrontZ = car.cabRearZ - 0.08f;
    Box(trim, {0, (car.beltY - 0.15f + car.height) * 0.5f, (boxRearZ + boxFrontZ) * 0.5f},
        {car.width, car.height - car.beltY + 0.15f, boxFrontZ - boxRearZ}, Color(0.86f, 0.86f, 0.83f));
  }
  model.trimParts = {std::string(VehicleNames::kTrim), {},
                     MeshTools::Finish(std::move(trim), model.spec.name + " Trim"), model.trim};
}

// The head lights on the body, and a tail light of its own on each side (braking lights them up).
void BuildLights(VehicleModel& model, const VehicleShape& car) {
  const std::string& name = model.spec.name;
  Mesh head;
  const float hoodY = car.Top(car.frontZ - 0.05f);
  for (float side : {-1.0f, 1.0f}) {
    Box(head, {side * (car.width * 0.5f - 0.26f), hoodY - 0.1f, car.frontZ - 0.03f}, {0.32f, 0.11f, 0.08f},
        Color::White(), 0.02f);
  }
  model.headLights = {std::string(VehicleNames::kHeadLights), {},
                      MeshTools::Finish(std::move(head), name + " Head Lights"), model.headLight};
  const bool truck = car.spec.style == BodyStyle::Truck;
  const float tailY = truck ? car.groundClearance + 0.55f : car.HeightAt(car.profile.tail) - 0.12f;
  const float tailZ = truck ? car.rearZ + 0.02f : car.rearZ + 0.03f;
  for (bool left : {true, false}) {
    const float side = left ? -1.0f : 1.0f;
    VehiclePose pose{{side * (car.width * 0.5f - 0.2f), tailY, tailZ}};
    Mesh light;
    Box(light, pose.position, {0.3f, 0.12f, 0.08f}, Color::White(), 0.02f);
    VehicleNode& node = left ? model.tailLightLeft : model.tailLightRight;
    node = {std::string(left ? VehicleNames::kTailLightLeft : VehicleNames::kTailLightRight), pose,
            Localize(std::move(light), pose, name + (left ? " Tail Light L" : " Tail Light R")), model.tailLight};
  }
}

// A wheel's tyre and the flat rim face inside it, a `rimShare` of the tyre's radius.
void Tire(Mesh& wheel, const VehicleShape& car, Color rimColor, float rimShare, const glm::quat& axleX) {
  const float radius = car.wheelRadius, width = car.wheelWidth;
  Part(wheel, At({0, 0, 0}, axleX), kRubber,
       [&](MeshBuilder& builder) { builder.Cylinder(radius, width, Detail(22, 10), true); });
  Part(wheel, At({-width * 0.5f - 0.004f, 0, 0}, axleX), rimColor,
       [&](MeshBuilder& builder) { builder.Cylinder(radius * rimShare, 0.02f, Detail(22, 10), true); });
}

// `count` spokes of `thickness` round the hub, and the hub cap.
void Spokes(Mesh& wheel, const VehicleShape& car, int count, float thickness, Color color, const glm::quat& axleX) {
  const float radius = car.wheelRadius, width = car.wheelWidth;
  for (int k = 0; k < count; ++k) {
    const float angle = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(count);
    const glm::quat turn = glm::angleAxis(angle, glm::vec3(1, 0, 0));
    Part(wheel, At({-width * 0.5f - 0.02f, 0, 0}, turn) * At({0, radius * 0.33f, 0}), color,
         [&](MeshBuilder& builder) { builder.Box({0.025f, radius * 0.62f, thickness}); });
  }
  Part(wheel, At({-width * 0.5f - 0.03f, 0, 0}, axleX), color,
       [&](MeshBuilder& builder) { builder.Cylinder(radius * 0.16f, 0.03f, Detail(10, 6), true); });
}

// The three wheel variants, in a left wheel holder's frame: the axle along x, the rim facing out (-x).
constexpr int kWheelDesigns = 3;
const char* const kWheelNames[kWheelDesigns] = {"Sport", "Mesh", "Steel"};

std::array<std::shared_ptr<Mesh>, kWheelDesigns> DrawWheels(const VehicleShape& car) {
  const float radius = car.wheelRadius, width = car.wheelWidth;
  const glm::quat axleX = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1));
  Mesh sport, mesh, steel;
  Tire(sport, car, Color(0.2f, 0.2f, 0.22f), 0.7f, axleX);
  Spokes(sport, car, 5, radius * 0.16f, kSilver, axleX);
  Tire(mesh, car, Color(0.12f, 0.12f, 0.13f), 0.72f, axleX);
  Spokes(mesh, car, 10, radius * 0.06f, Color(0.55f, 0.45f, 0.2f), axleX);
  Tire(steel, car, Color(0.1f, 0.1f, 0.1f), 0.68f, axleX);
  Part(steel, At({-width * 0.5f - 0.02f, 0, 0}, axleX), kChrome,
       [&](MeshBuilder& builder) { builder.Cylinder(radius * 0.42f, 0.03f, Detail(16, 8), true); });
  Part(steel, At({-width * 0.5f - 0.04f, 0, 0}, axleX), kSilver,
       [&](MeshBuilder& builder) { builder.Cylinder(radius * 0.14f, 0.03f, Detail(10, 6), true); });
  Mesh* meshes[kWheelDesigns] = {&sport, &mesh, &steel};
  std::array<std::shared_ptr<Mesh>, kWheelDesigns> out;
  char size[40];
  std::snprintf(size, sizeof size, " %.3fx%.3f", radius, width);
  for (int v = 0; v < kWheelDesigns; ++v)
    out[v] = MeshTools::Finish(std::move(*meshes[v]), std::string("Wheel ") + kWheelNames[v] + size);
  return out;
}

// Cars of one body style roll on wheels of one size: their wheel meshes are drawn once and shared, for as
// long as some model holds them.
void BuildWheels(VehicleModel& model, const VehicleShape& car) {
  struct Key {
    float radius, width, detail;
    bool operator<(const Key& o) const {
      return std::tie(radius, width, detail) < std::tie(o.radius, o.width, o.detail);
    }
  };
  static std::mutex guard;
  static std::map<Key, std::array<std::weak_ptr<Mesh>, kWheelDesigns>> drawn;
  std::array<std::shared_ptr<Mesh>, kWheelDesigns> meshes;
  {
    std::lock_guard<std::mutex> lock(guard);
    auto& kept = drawn[Key{car.wheelRadius, car.wheelWidth, RenderSettings::heldModelDetail()}];
    for (int v = 0; v < kWheelDesigns; ++v) meshes[v] = kept[v].lock();
    if (std::any_of(meshes.begin(), meshes.end(), [](const auto& m) { return !m; })) {
      meshes = DrawWheels(car);
      for (int v = 0; v < kWheelDesigns; ++v) kept[v] = meshes[v];
    }
  }
  for (int v = 0; v < kWheelDesigns; ++v)
    model.wheelVariants.push_back({std::string("Wheel_") + kWheelNames[v], {}, meshes[v], model.wheel});
}

// The police light bar across the roof, with a red and a blue lens of their own that the police car's
// effects flash.
void BuildLightBar(VehicleModel& model, const VehicleShape& car) {
  const std::string& name = model.spec.name;
  const float z = car.roofMiddleZ + 0.05f;
  VehiclePose barPose{{0, car.height, z}};
  Mesh bar;
  Box(bar, {0, car.height + 0.03f, z}, {car.width * 0.62f, 0.06f, 0.26f}, kDark, 0.02f);
  model.lightBar = {std::string(VehicleNames::kLightBar), barPose,
                    Localize(std::move(bar), barPose, name + " Light Bar"), model.trim};
  for (bool red : {true, false}) {
    const float side = red ? -1.0f : 1.0f;
    VehiclePose lensPose{{side * car.width * 0.17f, car.height + 0.1f, z}};
    Mesh lens;
    Box(lens, lensPose.position, {car.width * 0.26f, 0.09f, 0.22f}, Color::White(), 0.03f);
    VehicleNode& node = red ? model.redLight : model.blueLight;
    node = {std::string(red ? VehicleNames::kRedLight : VehicleNames::kBlueLight), lensPose,
            Localize(std::move(lens), lensPose, name + (red ? " Red Lens" : " Blue Lens")),
            red ? model.redLens : model.blueLens};
  }
}

// Where the camera looks, the health bar floats and the effects come out.
void PlaceEffectPoints(VehicleModel& model, const VehicleShape& car) {
  model.camTarget = {0, car.height * 0.75f, 0};
  model.healthBar = {0, car.height + 0.9f, 0};
  model.sparks = {0, car.height * 0.45f, car.frontZ};
  model.smoke = {0, car.Top(car.frontZ - 0.4f) + 0.05f, car.frontZ - 0.5f};
  model.fire = {0, car.beltY, car.frontZ * 0.45f};
  model.boostLeft = {-car.width * 0.22f, car.groundClearance + 0.1f, car.rearZ - 0.1f};
  model.boostRight = {car.width * 0.22f, car.groundClearance + 0.1f, car.rearZ - 0.1f};
}

}  // namespace

glm::mat4 VehiclePose::Matrix() const { return At(position, rotation); }

void VehicleModel::SharedMaterials(VehicleModel& model) {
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
  model.glass = glass;
  model.trim = trim;
  model.wheel = wheel;
  model.tailLight = tail;
  model.headLight = head;
  model.redLens = red;
  model.blueLens = blue;
}

std::shared_ptr<const VehicleModel> VehicleModel::Build(const VehicleSpec& spec) {
  auto built = std::make_shared<VehicleModel>();
  VehicleModel& model = *built;
  model.spec = spec;
  SharedMaterials(model);
  Paint(model);
  const VehicleShape car(model.spec);
  PlaceWheels(model, car);
  BuildBody(model, car);
  BuildWindows(model, car);
  BuildTrim(model, car);
  BuildLights(model, car);
  const VehiclePose spoilerBase = BuildPanels(model, car);
  BuildTuningVariants(model, car, spoilerBase);
  BuildWheels(model, car);
  if (spec.police) BuildLightBar(model, car);
  PlaceEffectPoints(model, car);
  return built;
}
