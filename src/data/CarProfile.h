// A car's saved profile: its three upgrades, seven tuning slots and six driving set-up values.
// Saved under the car's template name; a car with a saved profile counts as unlocked.
#pragma once
#include <array>
#include <string_view>
#include <tuple>

#include "data/CarUpgrade.h"
#include "data/RecordFields.h"

struct CarProfile {
  CarUpgrade speedForward;
  CarUpgrade driveForce;
  CarUpgrade health;
  CarUpgrade bumperFrontPart;
  CarUpgrade bumperRearPart;
  CarUpgrade spoilerPart;
  CarUpgrade roofPart;
  CarUpgrade hoodPart;
  CarUpgrade tirePart;
  CarUpgrade bodyPart;
  // Driving set-up values; -1 means not set, the car keeps its own value.
  float tireFriction = -1.0f;
  float driveBalance = -1.0f;
  float tractionControlRatio = -1.0f;
  float boostValue = -1.0f;
  float steeringLimitRatio = -1.0f;
  float steeringAssistRatio = -1.0f;

  static constexpr auto Fields() {
    using C = CarProfile;
    return std::tuple{RecordField("speedForward", &C::speedForward),
                      RecordField("driveForce", &C::driveForce),
                      RecordField("health", &C::health),
                      RecordField("bumperFrontPart", &C::bumperFrontPart),
                      RecordField("bumperRearPart", &C::bumperRearPart),
                      RecordField("spoilerPart", &C::spoilerPart),
                      RecordField("roofPart", &C::roofPart),
                      RecordField("hoodPart", &C::hoodPart),
                      RecordField("tirePart", &C::tirePart),
                      RecordField("bodyPart", &C::bodyPart),
                      RecordField("tireFriction", &C::tireFriction),
                      RecordField("driveBalance", &C::driveBalance),
                      RecordField("tractionControlRatio", &C::tractionControlRatio),
                      RecordField("boostValue", &C::boostValue),
                      RecordField("steeringLimitRatio", &C::steeringLimitRatio),
                      RecordField("steeringAssistRatio", &C::steeringAssistRatio)};
  }

  /// The ten slots in the order the garage lists them: three upgrades, then the seven tuning parts.
  static constexpr std::array<std::string_view, 10> slotNames{
      "speedForward", "driveForce", "health",   "bumperFrontPart", "bumperRearPart",
      "spoilerPart",  "roofPart",   "hoodPart", "tirePart",        "bodyPart"};
  static constexpr int upgradeSlotCount = 3;

  /// The slot called `name`, or nullptr.
  CarUpgrade* Slot(std::string_view name);
  const CarUpgrade* Slot(std::string_view name) const;

  bool operator==(const CarProfile&) const = default;
};
