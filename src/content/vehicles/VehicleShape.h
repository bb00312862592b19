// The shape every part of a car model is drawn to: the car file's dimensions, the body style's side-view
// proportions and the outline they give the body, in metres of the car's frame (origin on the ground under
// the middle of the car, x right, y up, z forward).
#pragma once

#include "content/vehicles/VehicleSpec.h"

/// Side-view proportions of a body style, as shares of the car's length (0 rear, 1 front) and height.
struct Proportions {
  float hood, belt, tail;                        // heights of the hood, the window line and the rear deck
  float cabRear, roofRear, roofFront, cabFront;  // the glass house along the length
  float roofTaper;                               // roof half width as a share of the body's
  bool hatch;                                    // the rear panel is an upright hatch, not a lid

  static Proportions Of(BodyStyle style);
};

class VehicleShape {
 public:
  explicit VehicleShape(const VehicleSpec& spec);

  const VehicleSpec& spec;
  const Proportions profile;
  // the car file's dimensions
  const float length, width, height, wheelRadius, wheelWidth, groundClearance;
  // along the car (z)
  const float frontZ, rearZ;            // the nose and the tail
  const float frontAxleZ, rearAxleZ;
  const float cabRearZ, roofRearZ, roofFrontZ, cabFrontZ;  // the glass house
  const float roofMiddleZ;
  // up (y)
  const float beltY;  // the window line
  const float roofY;  // the top of the glass house, just under the roof's own top (`height`)

  /// z at a share of the length (0 the tail, 1 the nose), and back.
  float ZAt(float share) const { return -length * 0.5f + share * length; }
  float ShareAt(float z) const { return (z + length * 0.5f) / length; }
  /// y at a share of the height.
  float HeightAt(float share) const { return share * height; }

  /// Top of the lower body at z: rear deck, window line, hood.
  float Top(float z) const;
  /// Underside at z, raised over the wheels into arches.
  float Bottom(float z) const;
  /// Half the body's width at z, drawn in towards the ends.
  float HalfWidth(float z) const;
  /// Top of the glass house at z: up the rear window, along the roof, down the windshield.
  float CabinTop(float z) const;
};
