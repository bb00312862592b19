// The role a car plays: the garage turntable car, the player's car, a traffic car or a police car.
#pragma once

#include <array>
#include <span>
#include <string_view>

enum class VariantType { Showroom = 0, Player = 1, Ai = 2, PoliceAi = 3 };

inline constexpr std::array<std::string_view, 4> variantTypeNames{"Showroom", "Player", "Ai", "PoliceAi"};
constexpr std::span<const std::string_view> EnumNames(VariantType) { return variantTypeNames; }
