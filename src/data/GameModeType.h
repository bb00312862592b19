// Kinds of vehicle catalogue. The game reads the Car and Police lists; Tank and Character are reserved.
#pragma once
#include <array>
#include <span>
#include <string_view>

enum class GameModeType { Car = 0, Tank = 1, Character = 2, Police = 3 };

inline constexpr std::array<std::string_view, 4> gameModeTypeNames{"Car", "Tank", "Character", "Police"};
constexpr std::span<const std::string_view> EnumNames(GameModeType) { return gameModeTypeNames; }
