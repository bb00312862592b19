// A catalogue entry: which template a vehicle is built from (also its profile's file name), its price
// and whether it is unlocked from the start.
#pragma once
#include <string>
#include <tuple>

#include "data/GameModeType.h"
#include "data/RecordFields.h"

struct PlayerBase {
  std::string templateName;
  bool isUnlocked = false;
  int price = 0;  // unlock price in cash
  GameModeType playerType = GameModeType::Car;

  static constexpr auto BaseFields() {
    using B = PlayerBase;
    return std::tuple{RecordField("templateName", &B::templateName), RecordField("isUnlocked", &B::isUnlocked),
                      RecordField("price", &B::price), RecordField("playerType", &B::playerType)};
  }
  static constexpr auto Fields() { return BaseFields(); }
};
