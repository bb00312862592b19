// The visual slots of a car, as the garage and the car's profile name them.
#pragma once

#include <array>
#include <span>
#include <string_view>

enum class TuningPart { bumperFrontPart = 0, bumperRearPart = 1, hoodPart = 2, spoilerPart = 3, roofPart = 4, tirePart = 5, bodyPart = 6 };

inline constexpr std::array<std::string_view, 7> tuningPartNames{
    "bumperFrontPart", "bumperRearPart", "hoodPart", "spoilerPart", "roofPart", "tirePart", "bodyPart"};
constexpr std::span<const std::string_view> EnumNames(TuningPart) { return tuningPartNames; }
