// One slot of a car's profile: a performance upgrade (level bought) or a visual tuning part (variant chosen).
#pragma once
#include <string>
#include <tuple>

#include "data/GenericAttributeType.h"
#include "data/RecordFields.h"

struct CarUpgrade {
  GenericAttributeType type = GenericAttributeType::Upgrade;
  int maxIndex = 3;                 // highest level or variant
  int index = 0;                    // upgrades: level bought (0 none); parts: variant chosen
  int price = 0;                    // stored price of the slot (the garage computes its own)
  float percValue = 0.0f;           // upgrades: gain per level, percent of the base value
  std::string color = "Default";    // parts: "r,g,b,a" or "Default" for the car's own paint

  static constexpr auto Fields() {
    using U = CarUpgrade;
    return std::tuple{RecordField("type", &U::type),         RecordField("maxIndex", &U::maxIndex),
                      RecordField("index", &U::index),       RecordField("price", &U::price),
                      RecordField("percValue", &U::percValue), RecordField("color", &U::color)};
  }
  bool operator==(const CarUpgrade&) const = default;
};
