#pragma once
// What stands between the roads: sidewalks, building lots and their buildings, parks, plazas and the
// workshop lots, with their props, the raised ground, the boundary walls and the whole ground surface.

#include "city/CityConfig.h"
#include "city/CityLayout.h"
#include "city/CityRandom.h"

class CityBlocks {
 public:
  /// Needs the streets built first (grid lines, drivable bounds).
  static void Build(const CityConfig& config, CityLayout& city, CityRandom& random);
};
