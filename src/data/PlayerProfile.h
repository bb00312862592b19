// The player-wide saved record: cash, graphics choice and games started per mode. Saved as "Profile".
#pragma once
#include <tuple>

#include "data/GameMode.h"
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

  /// The play-count field of `mode`, or nullptr for a mode without one (CrazyTaxi).
  int* SessionCountOf(GameMode mode) {
    switch (mode) {
      case GameMode::FreeRoam: return &sessionCountFreeRoam;
      case GameMode::PoliceRun: return &sessionCountPoliceRun;
      case GameMode::Survival: return &sessionCountSurvival;
      case GameMode::Delivery: return &sessionCountDelivery;
      case GameMode::PlayerPolice: return &sessionCountPlayerPolice;
      default: return nullptr;
    }
  }
  /// Games started in `mode` so far (0 for a mode without a count).
  int SessionCount(GameMode mode) const {
    const int* count = const_cast<PlayerProfile*>(this)->SessionCountOf(mode);
    return count ? *count : 0;
  }
  /// A game of `mode` starts: its count and the total go up by one.
  void CountSession(GameMode mode) {
    if (int* count = SessionCountOf(mode)) ++*count;
    ++totalSessionCount;
  }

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
