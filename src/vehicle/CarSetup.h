// The car setup's six handling values: where each lives on the player's car and in its saved profile, the
// range a player may set it to, and which saved values a car may take. A saved value of -1 is "not set".
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "data/CarProfile.h"
#include "vehicle/ConfigType.h"

class PlayerManager;

namespace CarSetup {

inline constexpr std::array<ConfigType, 6> kTypes{ConfigType::TireFriction,  ConfigType::DriveBalance,
                                                  ConfigType::TractionControl, ConfigType::Nitro,
                                                  ConfigType::SteeringLimit, ConfigType::SteeringAssist};

/// What the player's car holds for each value, in the order of kTypes.
using Values = std::array<float, kTypes.size()>;

struct Range {
  float min, max;
};

/// The slider's range of `type` (tire grip multiplier, axle share, ratios, boost m/s²).
Range RangeOf(ConfigType type);
/// The name of the profile's field of `type` ("tireFriction", ...).
std::string_view FieldName(ConfigType type);
float& ProfileField(CarProfile& profile, ConfigType type);
float ProfileField(const CarProfile& profile, ConfigType type);

/// The car's current setting of `type`; 0 when the car lacks the part that holds it.
float CarValue(const PlayerManager& car, ConfigType type);
void SetCarValue(PlayerManager& car, ConfigType type, float value);
Values CarValues(const PlayerManager& car);

/// The saved value of `type` when the car may take it: none when not set (-1); a value that is not a
/// number or lies outside the type's range is logged (naming the car) and not used.
std::optional<float> SavedValue(const CarProfile& profile, ConfigType type, std::string_view carName);

/// Sets the car's six values: each usable saved value of `profile`, else the car's own from `own`.
void Apply(PlayerManager& car, const CarProfile& profile, const Values& own);

}  // namespace CarSetup
