// What every scene set in the city builds first: the layout from assets/city.json, its meshes and
// colliders, the navigation mesh, the sun, and the world and template counts for the run report.
#pragma once

#include <memory>

#include "city/CityLayout.h"

class NavMesh;

struct CityWorld {
  CityLayout layout;
  std::shared_ptr<NavMesh> nav;
  double navBuildMs = 0.0;
};

/// Builds the city into the scene being assembled and reports its counts (`world`, `templates`).
CityWorld BuildCityWorld();
