#include "city/CityGenerator.h"

#include "city/CityBlocks.h"
#include "city/CityPlaces.h"
#include "platform/core/Assets.h"
#include "city/CityRandom.h"
#include "city/CityStreets.h"
#include "platform/core/Log.h"

CityLayout CityGenerator::Generate(const CityConfig& source) {
  CityConfig config = source;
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

std::string CityGenerator::AssetsConfigPath() { return Assets::Path("city.json").string(); }

CityLayout CityGenerator::GenerateFromAssets(std::vector<std::string>& problems) {
  return Generate(CityConfig::FromFile(AssetsConfigPath(), problems));
}

CityLayout CityGenerator::LoadFromAssets() {
  std::vector<std::string> problems;
  CityLayout city = GenerateFromAssets(problems);
  for (const std::string& problem : problems) Log::Warning(problem);
  return city;
}
