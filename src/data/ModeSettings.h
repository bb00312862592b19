// How one game mode is set up: whether it is offered, its name, where its vehicles' templates live
// (under "Player/"), and the kinds of vehicle the player and the traffic use.
#pragma once
#include <string>
#include <tuple>

#include "data/GameMode.h"
#include "data/GameModeType.h"
#include "data/RecordFields.h"

struct ModeSettings {
  GameMode gameMode = GameMode::FreeRoam;
  bool isEnabled = true;
  std::string modeName;
  std::string modeTemplateDir = "Vehicles";     // "Player/" + this + "/" + template name
  GameModeType playerType = GameModeType::Car;  // kind of the player's vehicle
  GameModeType enemyType = GameModeType::Car;   // kind of the traffic in the player-police mode

  static constexpr auto Fields() {
    using M = ModeSettings;
    return std::tuple{RecordField("gameMode", &M::gameMode),     RecordField("isEnabled", &M::isEnabled),
                      RecordField("modeName", &M::modeName),     RecordField("modeTemplateDir", &M::modeTemplateDir),
                      RecordField("playerType", &M::playerType), RecordField("enemyType", &M::enemyType)};
  }
};
