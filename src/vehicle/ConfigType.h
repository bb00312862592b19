// The six handling values of the car setup, in the order its panel lists them.
#pragma once

enum class ConfigType { TireFriction = 0, DriveBalance = 1, TractionControl = 2, Nitro = 3, SteeringLimit = 4,
                        SteeringAssist = 5 };
