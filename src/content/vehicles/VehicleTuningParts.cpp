#include "content/vehicles/VehicleTuningParts.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/vehicles/VehicleDrawing.h"
#include "content/vehicles/VehicleNames.h"
#include "platform/graphics/MeshBuilder.h"

namespace {

using VehicleDrawing::At;
using VehicleDrawing::Box;
using VehicleDrawing::Detail;
using VehicleDrawing::kChrome;
using VehicleDrawing::kDark;
using VehicleDrawing::Localize;
using VehicleDrawing::Part;
using VehicleDrawing::Tube;

struct Variant {
  Mesh mesh;  // in the car's frame; empty for a bare variant ("none": the panel as it comes)
  std::shared_ptr<Material> material;
};
using Variants = std::vector<Variant>;

const VehiclePose& PanelPose(const VehicleModel& model, VehiclePanelKind kind) {
  return model.panels[static_cast<int>(kind)].node.pose;
}

// A hood shorter than this (a cab-over truck's) has no room for a scoop: those variants go on the nose.
constexpr float kShortestHood = 0.3f;  // m

// A truck's nose variants, on the front face between the grille and the windshield: a raised intake
// panel, a pair of vent panels, and a tall intake box with a dark mouth.
void NoseParts(const VehicleShape& car, Mesh& panel, Mesh& vents, Mesh& tall) {
  const float width = car.width, z = car.frontZ + 0.01f;
  const float bottomY = car.groundClearance + 0.45f, topY = car.Top(car.frontZ - 0.05f) - 0.2f;
  const float middleY = (bottomY + topY) * 0.5f, height = std::max(topY - bottomY, 0.2f);
  Box(panel, {0, middleY, z + 0.03f}, {width * 0.5f, height * 0.5f, 0.06f}, Color::White(), 0.02f);
  Box(panel, {0, middleY, z + 0.065f}, {width * 0.42f, height * 0.3f, 0.02f}, kDark);
  for (float side : {-1.0f, 1.0f}) {
    Box(vents, {side * width * 0.22f, middleY, z + 0.02f}, {width * 0.18f, height * 0.6f, 0.04f}, kDark, 0.01f);
  }
  Box(tall, {0, middleY, z + 0.08f}, {width * 0.62f, height * 0.8f, 0.16f}, Color::White(), 0.03f);
  Box(tall, {0, middleY, z + 0.165f}, {width * 0.54f, height * 0.5f, 0.02f}, kDark);
}

// The slot's holder sits at its parent's origin, so each variant is moved into the parent's frame.
void FillSlot(VehicleModel& model, VehicleSlotKind kind, const char* holder, const VehiclePose& parentPose,
              const char* parentName, Variants variants) {
  VehicleSlot& slot = model.slots[static_cast<int>(kind)];
  slot.kind = kind;
  slot.holderName = holder;
  slot.parentName = parentName;
  for (size_t v = 0; v < variants.size(); ++v) {
    const std::string name = std::string(holder) + "_" + std::to_string(v);
    if (variants[v].mesh.vertices.empty()) {
      slot.variants.push_back({name, parentPose, nullptr, nullptr});  // drawn with nothing, costs nothing
      continue;
    }
    slot.variants.push_back(
        {name, parentPose, Localize(std::move(variants[v].mesh), parentPose, model.spec.name + " " + name),
         variants[v].material});
  }
}

// A lip, a splitter with canards, a bull bar.
Variants FrontBumperParts(const VehicleModel& model, const VehicleShape& car) {
  const float width = car.width, clearance = car.groundClearance;
  const float y = clearance + 0.06f, z = car.frontZ - 0.02f;
  Mesh lip, splitter, bar;
  Box(lip, {0, y, z}, {width * 0.86f, 0.05f, 0.16f}, kDark, 0.015f);
  Box(splitter, {0, y - 0.02f, z + 0.06f}, {width * 0.98f, 0.03f, 0.3f}, kDark);
  for (float side : {-1.0f, 1.0f}) {
    Box(splitter, {side * width * 0.42f, y + 0.12f, z + 0.12f}, {0.12f, 0.02f, 0.1f}, kDark);
  }
  for (float side : {-1.0f, 1.0f}) {  // uprights
    const float x = side * width * 0.3f;
    Tube(bar, {x, y, z + 0.16f}, {x, clearance + 0.72f, z + 0.16f}, 0.035f, kChrome);
  }
  const float barHalfWidth = width * 0.33f;  // the cross bars
  const float upperY = clearance + 0.62f, lowerY = clearance + 0.3f;
  Tube(bar, {-barHalfWidth, upperY, z + 0.16f}, {barHalfWidth, upperY, z + 0.16f}, 0.035f, kChrome);
  Tube(bar, {-barHalfWidth, lowerY, z + 0.18f}, {barHalfWidth, lowerY, z + 0.18f}, 0.035f, kChrome);
  return {Variant{std::move(lip), model.trim}, Variant{std::move(splitter), model.trim},
          Variant{std::move(bar), model.trim}};
}

// A lip, a finned diffuser, a tow hitch, a push bar.
Variants RearBumperParts(const VehicleModel& model, const VehicleShape& car) {
  const float width = car.width, clearance = car.groundClearance;
  const float y = clearance + 0.06f, z = car.rearZ + 0.02f;
  // The diffuser is a shade lighter than the car's underside, or it vanishes into the shadow there.
  const Color diffuserColor(0.2f, 0.2f, 0.22f);
  Mesh lip, diffuser, hitch, pushBar;
  Box(lip, {0, y, z}, {width * 0.8f, 0.05f, 0.14f}, kDark, 0.015f);
  Box(diffuser, {0, y - 0.01f, z - 0.05f}, {width * 0.92f, 0.05f, 0.26f}, diffuserColor);
  for (int fin = -2; fin <= 2; ++fin) {
    Box(diffuser, {fin * width * 0.12f, y + 0.06f, z - 0.08f}, {0.025f, 0.14f, 0.22f}, diffuserColor);
  }
  Box(hitch, {0, y + 0.02f, z - 0.1f}, {0.12f, 0.08f, 0.26f}, kDark);
  Part(hitch, At({0, y + 0.1f, z - 0.2f}), kChrome,
       [](MeshBuilder& builder) { builder.Sphere(0.045f, Detail(6, 4), Detail(8, 5)); });
  Box(hitch, {0, y + 0.04f, z - 0.03f}, {width * 0.5f, 0.04f, 0.1f}, Color(0.25f, 0.25f, 0.27f));
  // The push bar: a chrome hoop round the tail at bumper height, on two short arms.
  const float barZ = z - 0.2f, barY = clearance + 0.3f, barHalfWidth = width * 0.4f;
  Tube(pushBar, {-barHalfWidth, barY, barZ}, {barHalfWidth, barY, barZ}, 0.035f, kChrome);
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * barHalfWidth;
    Tube(pushBar, {x, barY, barZ}, {x, clearance + 0.1f, barZ + 0.02f}, 0.03f, kChrome);
    Tube(pushBar, {side * width * 0.25f, barY, barZ}, {side * width * 0.25f, barY, z - 0.02f}, 0.03f, kChrome);
  }
  return {Variant{std::move(lip), model.trim}, Variant{std::move(diffuser), model.trim},
          Variant{std::move(hitch), model.trim}, Variant{std::move(pushBar), model.trim}};
}

// A ridge, a low scoop, a pair of vents and a tall ram-air scoop, on the hood between its hinge and the nose
// (the ridge, in the car's paint, is as good as a bare hood: the hood has no "none" of its own).
// A cab-over truck has no hood to speak of: its ridge stays as it always was, and the other variants sit on
// its nose under the windshield, where they can be seen.
Variants HoodParts(const VehicleModel& model, const VehicleShape& car) {
  const float width = car.width;
  const float rearZ = PanelPose(model, VehiclePanelKind::Hood).position.z, frontZ = car.frontZ - 0.25f;
  const float middleZ = (rearZ + frontZ) * 0.5f, length = frontZ - rearZ;
  const float y = car.Top(middleZ) + 0.02f;
  Mesh ridge, scoop, vents, ram;
  Box(ridge, {0, y + 0.012f, middleZ}, {width * 0.3f, 0.025f, length * 0.8f}, Color::White(), 0.01f);
  if (length < kShortestHood) {
    NoseParts(car, scoop, vents, ram);
  } else {
    Box(scoop, {0, y + 0.06f, middleZ - 0.05f}, {width * 0.3f, 0.12f, length * 0.45f}, Color::White(), 0.03f);
    Box(scoop, {0, y + 0.07f, middleZ - 0.05f + length * 0.225f}, {width * 0.24f, 0.07f, 0.02f}, kDark);
    for (float side : {-1.0f, 1.0f}) {
      Box(vents, {side * width * 0.2f, y + 0.015f, middleZ}, {width * 0.14f, 0.03f, length * 0.35f}, kDark, 0.01f);
    }
    // The ram-air scoop stands well above the hood, its dark mouth facing forward over the nose.
    const float ramLength = length * 0.55f, ramHeight = 0.24f, ramZ = middleZ - length * 0.1f;
    Box(ram, {0, y + ramHeight * 0.5f, ramZ}, {width * 0.36f, ramHeight, ramLength}, Color::White(), 0.035f);
    Box(ram, {0, y + ramHeight * 0.55f, ramZ + ramLength * 0.5f + 0.005f}, {width * 0.3f, ramHeight * 0.7f, 0.02f},
        kDark);
  }
  return {Variant{std::move(ridge), model.paint}, Variant{std::move(scoop), model.paint},
          Variant{std::move(vents), model.trim}, Variant{std::move(ram), model.paint}};
}

// A lip, a wing on two posts, a tall wing with end plates, none.
Variants SpoilerParts(const VehicleModel& model, const VehicleShape& car, const VehiclePose& spoilerBase) {
  const float width = car.width;
  const glm::vec3 base = spoilerBase.position;
  const float z = base.z + ((car.profile.hatch && car.spec.style != BodyStyle::Truck) ? 0.0f : -0.05f);
  Mesh lip, wing, tall;
  Box(lip, {0, base.y + 0.025f, z}, {width * 0.7f, 0.04f, 0.12f}, Color::White(), 0.015f);
  for (float side : {-1.0f, 1.0f}) {
    Box(wing, {side * width * 0.3f, base.y + 0.08f, z}, {0.05f, 0.16f, 0.08f}, kDark);
  }
  Box(wing, {0, base.y + 0.17f, z - 0.03f}, {width * 0.82f, 0.035f, 0.24f}, Color::White(), 0.012f);
  for (float side : {-1.0f, 1.0f}) {
    Box(tall, {side * width * 0.28f, base.y + 0.16f, z}, {0.05f, 0.32f, 0.08f}, kDark);
    Box(tall, {side * width * 0.44f, base.y + 0.33f, z - 0.04f}, {0.02f, 0.14f, 0.3f}, kDark);
  }
  Box(tall, {0, base.y + 0.33f, z - 0.04f}, {width * 0.88f, 0.04f, 0.28f}, Color::White(), 0.012f);
  return {Variant{std::move(lip), model.paint}, Variant{std::move(wing), model.paint},
          Variant{std::move(tall), model.paint}, Variant{}};
}

// An antenna (at the back of a police car's roof, clear of the light bar), a roof scoop, a rack. The
// antenna is as good as a bare roof from any distance, so the roof has no "none" of its own.
Variants RoofParts(const VehicleModel& model, const VehicleShape& car) {
  const float width = car.width, height = car.height;
  const float middleZ = car.roofMiddleZ;
  const float roofLength = car.roofFrontZ - car.roofRearZ;
  const float roofHalfWidth = width * 0.5f * car.profile.roofTaper;
  const float antennaZ = car.spec.police ? car.roofRearZ + 0.1f : middleZ;
  const float antennaX = roofHalfWidth * 0.5f;
  const Color rackColor(0.15f, 0.15f, 0.16f);
  Mesh antenna, scoop, rack;
  Tube(antenna, {antennaX, height - 0.01f, antennaZ}, {antennaX, height + 0.4f, antennaZ - 0.05f}, 0.008f, kDark, 5);
  Box(antenna, {antennaX, height + 0.01f, antennaZ}, {0.05f, 0.03f, 0.08f}, kDark);
  // The scoop is big enough to read from the showroom, and on a police car it sits ahead of the light bar.
  const float scoopRearZ = car.spec.police ? middleZ + 0.22f : middleZ - roofLength * 0.15f;
  const float scoopFrontZ = car.roofFrontZ - 0.04f;
  const float scoopLength = std::max(scoopFrontZ - scoopRearZ, 0.2f), scoopZ = scoopFrontZ - scoopLength * 0.5f;
  Box(scoop, {0, height + 0.07f, scoopZ}, {width * 0.36f, 0.14f, scoopLength}, Color::White(), 0.035f);
  Box(scoop, {0, height + 0.08f, scoopFrontZ + 0.005f}, {width * 0.3f, 0.09f, 0.02f}, kDark);
  for (float side : {-1.0f, 1.0f}) {
    Box(rack, {side * roofHalfWidth * 0.85f, height + 0.05f, middleZ}, {0.04f, 0.05f, roofLength * 0.85f}, rackColor);
  }
  for (float along : {-0.3f, 0.0f, 0.3f}) {
    Box(rack, {0, height + 0.08f, middleZ + along * roofLength}, {roofHalfWidth * 1.8f, 0.03f, 0.04f}, rackColor);
  }
  return {Variant{std::move(antenna), model.trim}, Variant{std::move(scoop), model.paint},
          Variant{std::move(rack), model.trim}};
}

}  // namespace

void BuildTuningVariants(VehicleModel& model, const VehicleShape& car, const VehiclePose& spoilerBase) {
  FillSlot(model, VehicleSlotKind::BumperFront, VehicleNames::kBumperFrontParts,
           PanelPose(model, VehiclePanelKind::FrontBumper), VehicleNames::kBumperFront, FrontBumperParts(model, car));
  FillSlot(model, VehicleSlotKind::BumperRear, VehicleNames::kBumperRearParts,
           PanelPose(model, VehiclePanelKind::RearBumper), VehicleNames::kBumperRear, RearBumperParts(model, car));
  FillSlot(model, VehicleSlotKind::Hood, VehicleNames::kHoodParts, PanelPose(model, VehiclePanelKind::Hood),
           VehicleNames::kHood, HoodParts(model, car));
  FillSlot(model, VehicleSlotKind::Spoiler, VehicleNames::kSpoilerParts, PanelPose(model, VehiclePanelKind::Trunk),
           VehicleNames::kTrunk, SpoilerParts(model, car, spoilerBase));
  FillSlot(model, VehicleSlotKind::Roof, VehicleNames::kRoofParts, VehiclePose{}, VehicleNames::kBody,
           RoofParts(model, car));
}
