// The kinds of marker the minimap shows. Every part of the game that puts an object on the map names one.
#pragma once

#include <array>
#include <span>
#include <string_view>

enum class BlipType {
  PoliceCar = 0,
  Workshop = 1,
  StarPickup = 2,
  HealthPickup = 3,
  Checkpoint = 4,
  Player = 5,
  DeliveryPackage = 6,
  DeliveryLocation = 7,
  Target = 8,
  TrafficCar = 9,
};

inline constexpr std::array<std::string_view, 10> blipTypeNames{
    "PoliceCar", "Workshop", "StarPickup", "HealthPickup", "Checkpoint",
    "Player",    "DeliveryPackage", "DeliveryLocation", "Target", "TrafficCar"};
constexpr std::span<const std::string_view> EnumNames(BlipType) { return blipTypeNames; }
