/*
 * Runs the city's build stages in a fixed order, streets, blocks, then places, all writing into
 * one layout. The entry points wrap each other: LoadFromAssets logs the problems of
 * GenerateFromAssets, which reads the config and passes it to Generate.
 */
#include "city/CityGenerator.h"

#include <algorithm>

#include "city/CityBlocks.h"
#include "city/CityPlaces.h"
#include "platform/core/Assets.h"
#include "city/CityRandom.h"
#include "city/CityStreets.h"
#include "platform/core/Log.h"

CityLayout CityGenerator::Generate(const CityConfig& source) {
  CityConfig config = source;
  // Works on the copy, so a config made in code may leave its colour lists empty.
  config.FillDefaultColours();
  CityLayout city;
  city.seed = config.seed;
  // One stream per stage, so that a change in how blocks are filled does not move the spawn points.
  CityRandom blockRandom(config.seed);
  CityRandom placeRandom(config.seed ^ 0x5DEECE66Dull);
  CityStreets::Build(config, city);
  CityBlocks::Build(config, city, blockRandom);
  CityPlaces::Build(config, city, placeRandom);
  return city;
}

namespace {
int minimumTrafficSpawnPoints = 0;
}  // namespace

std::string CityGenerator::AssetsConfigPath() { return Assets::Path("city.json").string(); }

void CityGenerator::SetMinimumTrafficSpawnPoints(int count) { minimumTrafficSpawnPoints = std::max(0, count); }

CityLayout CityGenerator::GenerateFromAssets(std::vector<std::string>& problems) {
  CityConfig config = CityConfig::FromFile(AssetsConfigPath(), problems);
  // The minimum can only raise the count: 60 in the file and a minimum of 100 give 100, a minimum
  // of 0 leaves 60. It comes after the file's range check, so it may exceed the 400 allowed there.
  config.trafficSpawnPoints = std::max(config.trafficSpawnPoints, minimumTrafficSpawnPoints);
  return Generate(config);
}

CityLayout CityGenerator::LoadFromAssets() {
  std::vector<std::string> problems;
  CityLayout city = GenerateFromAssets(problems);
  for (const std::string& problem : problems) Log::Warning(problem);
  return city;
}
