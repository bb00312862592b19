#pragma once
// Builds the city from its config: the same config and seed give the same city, byte for byte.

#include <string>
#include <vector>

#include "city/CityConfig.h"
#include "city/CityLayout.h"

class CityGenerator {
 public:
  static CityLayout Generate(const CityConfig& config);

  /// The city of the game: "city.json" from the assets folder. Problems with the file are appended to
  /// `problems` (the file's defaults stand in for bad values).
  static CityLayout GenerateFromAssets(std::vector<std::string>& problems);
  /// The same, with each problem written to the log as a warning: what scene assembly calls at load.
  static CityLayout LoadFromAssets();
  static std::string AssetsConfigPath();

  /// For benchmarks, not a game setting: every city generated from the assets from now on has at least
  /// `count` traffic spawn points where its waypoint lines offer them (0: what the city file says). A
  /// traffic population of N cars needs N points, since a point is used once per fill.
  static void SetMinimumTrafficSpawnPoints(int count);
};
