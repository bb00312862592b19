// What a car profile slot is: a performance upgrade (levels bought) or a visual tuning part (variant chosen).
#pragma once
#include <array>
#include <span>
#include <string_view>

enum class GenericAttributeType { Upgrade = 0, Part = 1 };

inline constexpr std::array<std::string_view, 2> genericAttributeTypeNames{"Upgrade", "Part"};
constexpr std::span<const std::string_view> EnumNames(GenericAttributeType) { return genericAttributeTypeNames; }
