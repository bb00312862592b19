#include "content/vehicles/VehiclePanels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/vehicles/VehicleDrawing.h"
#include "content/vehicles/VehicleNames.h"
#include "platform/graphics/MeshTools.h"

namespace {

using VehicleDrawing::Box;
using VehicleDrawing::Detail;
using VehicleDrawing::DetailRing;
using VehicleDrawing::FromAxes;
using VehicleDrawing::kDark;
using VehicleDrawing::Localize;
using VehicleDrawing::Stations;

// How a panel swings about its hinge line: the axis in the panel's frame, and the limits in degrees.
struct Swing {
  glm::vec3 axis;
  float lowerLimit, upperLimit;
};

// Panel `kind`, its node named `name` at `pose` (its origin on the hinge line), drawn in the car's frame.
void SetPanel(VehicleModel& model, VehiclePanelKind kind, const char* name, const VehiclePose& pose, Mesh&& carFrame,
              std::shared_ptr<Material> material, Swing swing) {
  VehiclePanel& panel = model.panels[static_cast<int>(kind)];
  panel.kind = kind;
  panel.node = {name, pose, Localize(std::move(carFrame), pose, model.spec.name + " " + name), std::move(material)};
  panel.axis = swing.axis;
  panel.lowerLimit = swing.lowerLimit;
  panel.upperLimit = swing.upperLimit;
}

// A lid lying on the lower body's top (the hood, a boot lid): a thin shell a little inside the body's sides.
void LidSection(const VehicleShape& car, LoftSection& section) {
  section.bottom = car.Top(section.z) - 0.012f;
  section.top = car.Top(section.z) + 0.022f;
  section.halfWidthBottom = section.halfWidthTop = car.HalfWidth(section.z) * 0.84f;
}

// Doors hang on their front edge with their local z pointing up, so that the hinge turns about (0, 0, 1)
// for the left door and (0, 0, -1) for the right one.
void BuildDoors(VehicleModel& model, const VehicleShape& car) {
  const glm::quat doorRotation = FromAxes({1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  const bool boxy = car.spec.style == BodyStyle::Van || car.spec.style == BodyStyle::Truck;
  const float doorFront = std::min(car.cabFrontZ - 0.06f, car.frontAxleZ - car.wheelRadius - 0.12f);
  const float doorLength =
      std::min(boxy ? 0.95f : 1.15f, std::max(0.6f, doorFront - (car.rearAxleZ + car.wheelRadius + 0.1f)));
  const float bottomY = car.groundClearance + 0.1f, topY = car.beltY - 0.03f;
  for (bool left : {true, false}) {
    const float side = left ? -1.0f : 1.0f;
    const float x = side * (car.HalfWidth(doorFront - doorLength * 0.5f) * 0.97f - 0.006f);
    VehiclePose pose{{x, (bottomY + topY) * 0.5f, doorFront}, doorRotation};
    Mesh door;
    Box(door, {x, (bottomY + topY) * 0.5f, doorFront - doorLength * 0.5f}, {0.05f, topY - bottomY, doorLength},
        Color::White(), 0.02f);
    Box(door, {x + side * 0.03f, topY - 0.12f, doorFront - doorLength + 0.18f}, {0.02f, 0.04f, 0.14f},
        kDark);  // handle
    SetPanel(model, left ? VehiclePanelKind::LeftDoor : VehiclePanelKind::RightDoor,
             left ? VehicleNames::kDoorLeft : VehicleNames::kDoorRight, pose, std::move(door), model.doorPaint,
             {{0, 0, left ? 1.0f : -1.0f}, 0.0f, 90.0f});
  }
}

// The hood: hinged at its rear edge below the windshield, opens upwards.
void BuildHood(VehicleModel& model, const VehicleShape& car) {
  const float rearZ = car.cabFrontZ + 0.02f, frontZ = car.frontZ - 0.2f;
  VehiclePose pose{{0, car.Top(rearZ) + 0.01f, rearZ}};
  Mesh hood;
  const auto lid = [&](LoftSection& section) { LidSection(car, section); };
  MeshTools::AppendLoft(hood, Stations(rearZ, frontZ, Detail(10, 4), lid), DetailRing(12, 8), 6.0f, Color::White());
  SetPanel(model, VehiclePanelKind::Hood, VehicleNames::kHood, pose, std::move(hood), model.paint,
           {{1, 0, 0}, -55.0f, 0.0f});
}

// The trunk lid, rear hatch, tailgate or cargo doors (flat panels keep sharp edges: rounded ones this big
// shade like cushions). Returns where the spoiler variants sit, in the car's frame.
VehiclePose BuildTrunk(VehicleModel& model, const VehicleShape& car) {
  const float rearZ = car.rearZ;
  Mesh trunk;
  VehiclePose pose;
  VehiclePose spoilerBase;
  if (car.spec.style == BodyStyle::Pickup) {
    // Tailgate: hinged at its foot; turned half round so the hinge's positive swing drops it backwards.
    const float bottomY = car.groundClearance + 0.3f, topY = car.beltY + 0.04f;
    pose = {{0, bottomY, rearZ + 0.02f}, glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0))};
    Box(trunk, {0, (bottomY + topY) * 0.5f, rearZ + 0.02f}, {car.width * 0.82f, topY - bottomY, 0.06f}, Color::White());
    spoilerBase = {{0, topY, rearZ + 0.02f}};
  } else if (car.spec.style == BodyStyle::Truck) {
    // Cargo doors across the box's back, hinged at their top.
    const float bottomY = car.beltY, topY = car.height - 0.1f;
    pose = {{0, topY, rearZ + 0.02f}};
    Box(trunk, {0, (bottomY + topY) * 0.5f, rearZ + 0.02f}, {car.width * 0.9f, topY - bottomY, 0.06f}, Color::White());
    spoilerBase = {{0, car.height + 0.02f, rearZ + 0.3f}};
  } else if (car.profile.hatch) {
    // Rear hatch below the rear window, hinged at its top.
    const float bottomY = car.groundClearance + 0.28f, topY = car.Top(rearZ + 0.05f) - 0.02f;
    const float z = rearZ + 0.015f;
    pose = {{0, topY, z}};
    Box(trunk, {0, (bottomY + topY) * 0.5f, z}, {car.width * 0.78f, topY - bottomY, 0.05f}, Color::White());
    spoilerBase = {{0, car.height - 0.01f, car.roofRearZ - 0.02f}};
  } else {
    // Boot lid on the rear deck, hinged at its front edge below the rear window.
    const float hingeZ = car.cabRearZ - 0.03f, lidRearZ = rearZ + 0.06f;
    pose = {{0, car.Top(hingeZ) + 0.01f, hingeZ}};
    const auto lid = [&](LoftSection& section) { LidSection(car, section); };
    MeshTools::AppendLoft(trunk, Stations(lidRearZ, hingeZ, Detail(8, 4), lid), DetailRing(12, 8), 6.0f,
                          Color::White());
    spoilerBase = {{0, car.Top(lidRearZ + 0.1f) + 0.02f, lidRearZ + 0.1f}};
  }
  SetPanel(model, VehiclePanelKind::Trunk, VehicleNames::kTrunk, pose, std::move(trunk),
           car.spec.style == BodyStyle::Truck ? model.trim : model.paint, {{1, 0, 0}, 0.0f, 50.0f});
  return spoilerBase;
}

// The bumpers: hinged along their top edge, a small swing either way.
void BuildBumpers(VehicleModel& model, const VehicleShape& car) {
  for (bool front : {true, false}) {
    const float z = front ? car.frontZ - 0.06f : car.rearZ + 0.06f;
    const float bottomY = car.groundClearance + 0.08f, topY = car.groundClearance + 0.36f;
    VehiclePose pose{{0, topY, z}};
    Mesh bumper;
    Box(bumper, {0, (bottomY + topY) * 0.5f, z + (front ? 0.02f : -0.02f)}, {car.width * 0.97f, topY - bottomY, 0.22f},
        Color::White(), 0.07f);
    SetPanel(model, front ? VehiclePanelKind::FrontBumper : VehiclePanelKind::RearBumper,
             front ? VehicleNames::kBumperFront : VehicleNames::kBumperRear, pose, std::move(bumper), model.paint,
             {{1, 0, 0}, 3.0f, -3.0f});
  }
}

// How many hits the bumpers, the hood and the trunk hold before they come loose: one per 80 of the car's
// damage capacity (9 on a compact, 10 on a sedan, 19 on a truck). A car's damage comes mostly from hits
// on its panels, each 25 to 29 on the player's car, while a hit on the bare body adds 1 to 3; a head-on
// crash reaches only the bumper and the hood, a rear one the bumper and the trunk. Panels that come off
// at their first hit leave a body that takes hundreds of crashes to wreck; held this long, a player's
// car is a wreck after a few dozen hard crashes, a sturdier car after more. The doors keep the role's
// choice: a traffic car still loses a door at the first hit.
constexpr float kCapacityPerHeldHit = 80.0f;

void SetSturdiness(VehicleModel& model) {
  const int held = std::max(1, static_cast<int>(std::lround(model.spec.maxDamage / kCapacityPerHeldHit)));
  for (VehiclePanel& panel : model.panels) {
    const bool door = panel.kind == VehiclePanelKind::LeftDoor || panel.kind == VehiclePanelKind::RightDoor;
    panel.hitTreshold = door ? 0 : held;
  }
}

}  // namespace

VehiclePose BuildPanels(VehicleModel& model, const VehicleShape& car) {
  BuildDoors(model, car);
  BuildHood(model, car);
  const VehiclePose spoilerBase = BuildTrunk(model, car);
  BuildBumpers(model, car);
  SetSturdiness(model);
  return spoilerBase;
}
