// Content build costs: one car model's meshes, one car instance from a built model, the city's meshes.
#include <benchmark/benchmark.h>

#include "platform/content/CityBuilder.h"
#include "platform/content/city/CityGenerator.h"
#include "platform/content/vehicles/VehicleModel.h"
#include "platform/content/vehicles/VehicleTemplates.h"
#include "platform/core/Engine.h"
#include "platform/core/Template.h"

static void BM_ContentCarModel(benchmark::State& state) {
  const VehicleSpec spec = VehicleSpec::ForStyle(BodyStyle::Sedan);
  for (auto _ : state) benchmark::DoNotOptimize(VehicleModel::Build(spec));
}
BENCHMARK(BM_ContentCarModel)->Unit(benchmark::kMillisecond);

static void BM_ContentCityMeshes(benchmark::State& state) {
  const CityLayout city = CityGenerator::LoadFromAssets();
  for (auto _ : state) benchmark::DoNotOptimize(CityBuilder::BuildMeshes(city));
}
BENCHMARK(BM_ContentCityMeshes)->Unit(benchmark::kMillisecond);
