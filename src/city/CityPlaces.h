#pragma once
// The places the game uses, laid on the finished streets: waypoint lines, spawn points for traffic, the
// player and the police, pickup spots and shop windows.

#include "city/CityConfig.h"
#include "city/CityLayout.h"
#include "city/CityRandom.h"

class CityPlaces {
 public:
  /// Needs the streets and blocks built first.
  static void Build(const CityConfig& config, CityLayout& city, CityRandom& random);
};
