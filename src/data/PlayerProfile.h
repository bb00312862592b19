// The player-wide saved record: cash, graphics choice and games started per mode. Saved as "Profile".
#pragma once
#include <tuple>

#include "data/RecordFields.h"

struct PlayerProfile {
  int cashBalance = 0;               // may go below zero: spending is not clamped
  bool highGraphics = false;         // the menu's quality toggle
  int totalSessionCount = 0;         // games started, all modes
  int sessionCountFreeRoam = 0;
  int sessionCountPoliceRun = 0;
  int sessionCountSurvival = 0;
  int sessionCountDelivery = 0;
  int sessionCountPlayerPolice = 0;

  static constexpr auto Fields() {
    using P = PlayerProfile;
    return std::tuple{RecordField("cashBalance", &P::cashBalance),
                      RecordField("highGraphics", &P::highGraphics),
                      RecordField("totalSessionCount", &P::totalSessionCount),
                      RecordField("sessionCountFreeRoam", &P::sessionCountFreeRoam),
                      RecordField("sessionCountPoliceRun", &P::sessionCountPoliceRun),
                      RecordField("sessionCountSurvival", &P::sessionCountSurvival),
                      RecordField("sessionCountDelivery", &P::sessionCountDelivery),
                      RecordField("sessionCountPlayerPolice", &P::sessionCountPlayerPolice)};
  }
};
