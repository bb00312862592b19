/*
 * Carries the six handling values from a saved profile to a car. Apply goes through the types in
 * turn, has SavedValue read and check the profile's number, and writes either that or the caller's
 * `own` value through SetCarValue. The switches hold the mapping from type to storage, so a new
 * type needs its case in them as well as a place in kTypes. Nothing is kept here between calls.
 */
#include "vehicle/CarSetup.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/VehicleNitro.h"

namespace CarSetup {

namespace {

// The enumerator's number is the slot in Values, so it must stay below the size of kTypes.
size_t IndexOf(ConfigType type) { return static_cast<size_t>(type); }

}  // namespace

Range RangeOf(ConfigType type) {
  switch (type) {
    case ConfigType::TireFriction: return {0.5f, 3.0f};  // every car leaves the factory at 1
    case ConfigType::Nitro: return {0.0f, 30.0f};        // m/s² of boost; the cars come with 10
    default: return {0.0f, 1.0f};                        // axle shares and assist ratios
  }
}

std::string_view FieldName(ConfigType type) {
  switch (type) {
    case ConfigType::TireFriction: return "tireFriction";
    case ConfigType::DriveBalance: return "driveBalance";
    case ConfigType::TractionControl: return "tractionControlRatio";
    case ConfigType::Nitro: return "boostValue";
    case ConfigType::SteeringLimit: return "steeringLimitRatio";
    case ConfigType::SteeringAssist: return "steeringAssistRatio";
  }
  return "";
}

float& ProfileField(CarProfile& profile, ConfigType type) {
  switch (type) {
    case ConfigType::TireFriction: return profile.tireFriction;
    case ConfigType::DriveBalance: return profile.driveBalance;
    case ConfigType::TractionControl: return profile.tractionControlRatio;
    case ConfigType::Nitro: return profile.boostValue;
    case ConfigType::SteeringLimit: return profile.steeringLimitRatio;
    case ConfigType::SteeringAssist: return profile.steeringAssistRatio;
  }
  return profile.tireFriction;
}

float ProfileField(const CarProfile& profile, ConfigType type) {
  // The cast only borrows the switch above: the field is read and returned as a copy, never
  // written.
  return ProfileField(const_cast<CarProfile&>(profile), type);
}

float CarValue(const PlayerManager& car, ConfigType type) {
  // Nitro lives in its own component, so it is answered before the controller is needed.
  if (type == ConfigType::Nitro) return car.vehicleNitro ? car.vehicleNitro->value : 0.0f;
  const VehicleController* c = car.driveController.get();
  if (!c) return 0.0f;
  switch (type) {
    case ConfigType::TireFriction: return c->tireFriction;
    case ConfigType::DriveBalance: return c->driveBalance;
    case ConfigType::TractionControl: return c->tractionControlRatio;
    case ConfigType::SteeringLimit: return c->steeringLimitRatio;
    case ConfigType::SteeringAssist: return c->steeringAssistRatio;
    case ConfigType::Nitro: break;
  }
  return 0.0f;
}

void SetCarValue(PlayerManager& car, ConfigType type, float value) {
  if (type == ConfigType::Nitro) {
    if (car.vehicleNitro) car.vehicleNitro->value = value;
    return;
  }
  VehicleController* c = car.driveController.get();
  if (!c) return;
  switch (type) {
    case ConfigType::TireFriction: c->tireFriction = value; break;
    case ConfigType::DriveBalance: c->driveBalance = value; break;
    case ConfigType::TractionControl: c->tractionControlRatio = value; break;
    case ConfigType::SteeringLimit: c->steeringLimitRatio = value; break;
    case ConfigType::SteeringAssist: c->steeringAssistRatio = value; break;
    case ConfigType::Nitro: break;
  }
}

Values CarValues(const PlayerManager& car) {
  Values values{};
  for (ConfigType type : kTypes) values[IndexOf(type)] = CarValue(car, type);
  return values;
}

std::optional<float> SavedValue(const CarProfile& profile, ConfigType type, std::string_view carName) {
  const float saved = ProfileField(profile, type);
  // Tested before the range, since -1 lies outside each range and would be logged as an error.
  if (saved == -1.0f) return std::nullopt;
  const Range range = RangeOf(type);
  // Both bounds are allowed: a saved tireFriction of 3.0 passes, 3.5 does not. Comparisons with
  // NaN are false, so isfinite has to catch it.
  if (!std::isfinite(saved) || saved < range.min || saved > range.max) {
    Log::Error("Car setup: the saved " + std::string(FieldName(type)) + " " + std::to_string(saved) + " of " +
               std::string(carName) + " is outside " + std::to_string(range.min) + ".." + std::to_string(range.max) +
               "; the car keeps its own value");
    return std::nullopt;
  }
  return saved;
}

// `own` has to be read from the car before the first Apply, or earlier saved values would pass for
// the car's own.
void Apply(PlayerManager& car, const CarProfile& profile, const Values& own) {
  const std::string& name = car.gameObject()->name();
  std::string applied;
  for (ConfigType type : kTypes) {
    const auto saved = SavedValue(profile, type, name);
    // Writes even without a usable saved value, so a setting from an earlier profile does not
    // linger.
    SetCarValue(car, type, saved.value_or(own[IndexOf(type)]));
    if (!saved) continue;
    char value[32];
    std::snprintf(value, sizeof value, " %.2f", static_cast<double>(*saved));
    // Two saved values give, for example, " tireFriction 1.50, boostValue 12.00".
    applied += (applied.empty() ? " " : ", ") + std::string(FieldName(type)) + value;
  }
  if (!applied.empty()) Log::Info("Car setup of " + name + ":" + applied);
}

}  // namespace CarSetup
