// One car model as data, read from "assets/vehicles/<name>.json": its body style, shape, paint and the
// driving values its template gives the vehicle controller and the damage model. A value the file leaves
// out comes from the style; a bad value keeps the style's and is reported naming the file and the field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/graphics/Color.h"

enum class BodyStyle { Compact, Hatchback, Sedan, Suv, Van, Pickup, Sports, Muscle, Truck };

struct VehicleSpec {
  std::string name;            // template name: "Player/Vehicles/" + name, or "Player/Police/" + name
  BodyStyle style = BodyStyle::Sedan;
  bool police = false;
  Color paint = Color(0.75f, 0.1f, 0.1f);
  Color trim = Color(0.08f, 0.08f, 0.09f);  // bumpers' lower lips, mirrors, grille

  // shape, metres
  float length = 4.6f;
  float width = 1.82f;
  float height = 1.45f;
  float wheelRadius = 0.34f;
  float wheelWidth = 0.24f;
  float wheelbase = 2.7f;
  float groundClearance = 0.18f;

  // driving values
  float mass = 1400.0f;           // kg
  float maxSpeedForward = 52.0f;  // m/s
  float maxSpeedReverse = 14.0f;  // m/s
  float maxDriveForce = 5200.0f;  // N at the driven wheels
  float maxBrakeForce = 7000.0f;  // N, total; heavy bodies brake harder
  float maxSteeringAngle = 32.0f; // degrees at full lock
  float tireFriction = 1.0f;
  float suspensionDistance = 0.22f;  // m of travel
  float suspensionSpring = 35000.0f; // N/m per wheel
  float suspensionDamper = 3500.0f;  // N·s/m per wheel
  float impactInterval = 0.2f;       // s between impact events
  float maxDamage = 800.0f;

  // camera additions when this car is the player's
  float addToDistance = 0.0f;
  float addToHeight = 0.0f;

  /// The defaults of a style (shape and driving values), before a file overrides them.
  static VehicleSpec ForStyle(BodyStyle style);
  /// Parses one car file; `sourceName` names it in the problem lines. A file without a usable name or style
  /// gives false (the car is left out).
  static bool FromJson(const std::string& text, const std::string& sourceName, VehicleSpec& out,
                       std::vector<std::string>& problems);
  /// Every "*.json" of a folder, sorted by file name; unreadable or broken files are reported and skipped.
  static std::vector<VehicleSpec> LoadFolder(const std::string& folder, std::vector<std::string>& problems);
  /// A car file is a few kilobytes; a larger or odd file is left out unread.
  static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
  /// "assets/vehicles" of this build.
  static std::string AssetsFolder();

  static const char* StyleName(BodyStyle style);
  /// False for an unknown name.
  static bool ParseStyle(const std::string& name, BodyStyle& out);
};
