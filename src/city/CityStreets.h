#pragma once
// The street grid: road centre lines, intersections, the two lanes of every stretch, the paint on the
// road and the drivable surface they make together.

#include "city/CityConfig.h"
#include "city/CityLayout.h"

class CityStreets {
 public:
  static void Build(const CityConfig& config, CityLayout& city);

  /// Index into `city.roads` of the stretch along x on grid line z `j` between grid columns i and i + 1.
  static int RoadAlongX(const CityLayout& city, int i, int j);
  /// Index of the stretch along z on grid line x `i` between grid rows j and j + 1.
  static int RoadAlongZ(const CityLayout& city, int i, int j);
  /// The ground rectangle a road stretch covers.
  static CityRect RoadRect(const CityRoad& road);
};
