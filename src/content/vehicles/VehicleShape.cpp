/*
 * Turns a car's dimensions and body style into an outline that can be asked for at a given z. The
 * constructor takes the style's shares from Proportions::Of and scales them once into fixed
 * coordinates; the four queries turn z back into a share. Its initialisers call ZAt and HeightAt,
 * which read length, height and profile, so those members must stay declared first. The spec is
 * kept by reference and must outlive the shape.
 */
#include "content/vehicles/VehicleShape.h"

#include <algorithm>
#include <cmath>
#include <iterator>

Proportions Proportions::Of(BodyStyle style) {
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
  return Of(BodyStyle::Sedan);
}

// The axles sit forward of the middle by 1.5 % of the length.
VehicleShape::VehicleShape(const VehicleSpec& s)
    : spec(s),
      profile(Proportions::Of(s.style)),
      length(s.length),
      width(s.width),
      height(s.height),
      wheelRadius(s.wheelRadius),
      wheelWidth(s.wheelWidth),
      groundClearance(s.groundClearance),
      frontZ(s.length * 0.5f),
      rearZ(-s.length * 0.5f),
      frontAxleZ(s.wheelbase * 0.5f + s.length * 0.015f),
      rearAxleZ(-s.wheelbase * 0.5f + s.length * 0.015f),
      cabRearZ(ZAt(profile.cabRear)),
      roofRearZ(ZAt(profile.roofRear)),
      roofFrontZ(ZAt(profile.roofFront)),
      cabFrontZ(ZAt(profile.cabFront)),
      roofMiddleZ(ZAt((profile.roofRear + profile.roofFront) * 0.5f)),
      beltY(HeightAt(profile.belt)),
      roofY(s.height - 0.05f) {}

float VehicleShape::Top(float z) const {
  const float share = ShareAt(z);
  const float tail = HeightAt(profile.tail), belt = HeightAt(profile.belt), hood = HeightAt(profile.hood);
  struct Key {
    float share, y;
  };
  // The max keeps the third key ahead of the second for suv and van, whose cabRear is below 0.035.
  const Key keys[] = {{0.0f, tail * 0.92f}, {0.035f, tail}, {std::max(profile.cabRear, 0.04f), belt},
                      {profile.cabFront, belt}, {0.94f, hood}, {1.0f, hood * 0.86f}};
  for (size_t i = 0; i + 1 < std::size(keys); ++i) {
    if (share <= keys[i + 1].share) {
      const float along = (share - keys[i].share) / std::max(keys[i + 1].share - keys[i].share, 1e-4f);
      // The clamp holds the first key's height for a z behind the tail.
      return keys[i].y + (keys[i + 1].y - keys[i].y) * std::clamp(along, 0.0f, 1.0f);
    }
  }
  return hood * 0.86f;
}

float VehicleShape::Bottom(float z) const {
  const float share = ShareAt(z);
  // Lifts the last 5 % at each end in a straight line: 0.08 m at share 0.025, 0.16 m at the tip.
  float bottom = groundClearance + 0.16f * std::max(0.0f, 1.0f - std::min(share, 1.0f - share) / 0.05f);
  const float arch = wheelRadius + 0.06f;
  for (float axleZ : {frontAxleZ, rearAxleZ}) {
    const float dz = std::fabs(z - axleZ);
    // A circle 6 cm larger than the wheel: over a sedan's axle it reaches 0.34 + 0.40 = 0.74 m.
    if (dz < arch) bottom = std::max(bottom, wheelRadius + std::sqrt(arch * arch - dz * dz));
  }
  return std::min(bottom, Top(z) - 0.1f);
}

float VehicleShape::HalfWidth(float z) const {
  const float share = ShareAt(z);
  // Squared below, so the sides bend in smoothly: 2.25 % at share 0.07, 9 % at the tip.
  const float edge = std::max(0.0f, 1.0f - std::min(share, 1.0f - share) / 0.14f);
  return width * 0.5f * (1.0f - 0.09f * edge * edge);
}

float VehicleShape::CabinTop(float z) const {
  const float share = ShareAt(z);
  const float rise = roofY - beltY;
  if (share <= profile.roofRear) {
    // Behind cabRear this is negative and the clamp gives the window line.
    const float up = (share - profile.cabRear) / std::max(profile.roofRear - profile.cabRear, 1e-4f);
    return beltY + rise * std::clamp(up, 0.0f, 1.0f);
  }
  if (share >= profile.roofFront) {
    const float up = (profile.cabFront - share) / std::max(profile.cabFront - profile.roofFront, 1e-4f);
    return beltY + rise * std::clamp(up, 0.0f, 1.0f);
  }
  return roofY;
}
