// Navigation figures for the whole city: how long the mesh takes to build at load, and what one path
// query between far corners of the city costs (the AI asks for paths every 0.1 s per traffic car and
// every physics step per police car).

#include <benchmark/benchmark.h>

#include "platform/content/city/CityGenerator.h"
#include "platform/nav/NavMesh.h"

namespace {

const CityLayout& City() {
  static const CityLayout city = [] {
    std::vector<std::string> problems;
    return CityGenerator::GenerateFromAssets(problems);
  }();
  return city;
}

void BM_CityGenerate(benchmark::State& state) {
  std::vector<std::string> problems;
  const CityConfig config = CityConfig::FromFile(CityGenerator::AssetsConfigPath(), problems);
  for (auto _ : state) {
    CityLayout city = CityGenerator::Generate(config);
    benchmark::DoNotOptimize(city.buildings.data());
  }
}
BENCHMARK(BM_CityGenerate)->Unit(benchmark::kMillisecond);

// Argument: worker threads of the build (the game uses the default of 4).
void BM_CityNavMeshBuild(benchmark::State& state) {
  const CityLayout& city = City();
  NavMeshBuildSettings settings;
  settings.threads = static_cast<int>(state.range(0));
  int polys = 0;
  for (auto _ : state) {
    auto mesh = NavMesh::Build(city.drivableSurface.vertices, city.drivableSurface.indices, settings);
    if (!mesh) {
      state.SkipWithError("the city's navigation mesh failed to build");
      return;
    }
    polys = mesh->polyCount();
  }
  state.counters["polys"] = polys;
}
BENCHMARK(BM_CityNavMeshBuild)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CityPathFarCorners(benchmark::State& state) {
  const CityLayout& city = City();
  const auto mesh = NavMesh::Build(city.drivableSurface.vertices, city.drivableSurface.indices);
  const CityRect& d = city.drivableBounds;
  // Lane centres near opposite corners, both diagonals, both ways.
  const glm::vec3 corners[4] = {{d.min.x + 2.5f, 0, d.min.y + 2.5f}, {d.max.x - 2.5f, 0, d.max.y - 2.5f},
                                {d.min.x + 2.5f, 0, d.max.y - 2.5f}, {d.max.x - 2.5f, 0, d.min.y + 2.5f}};
  NavMeshPath path;
  std::size_t i = 0, cornerCount = 0;
  for (auto _ : state) {
    const std::size_t pair = (i++ % 4);
    const glm::vec3 from = corners[pair], to = corners[pair ^ 1];
    if (!mesh->CalculatePath(from, to, path)) {
      state.SkipWithError("no path between far corners");
      return;
    }
    cornerCount = path.corners.size();
  }
  state.counters["corners"] = static_cast<double>(cornerCount);
}
BENCHMARK(BM_CityPathFarCorners)->Unit(benchmark::kMicrosecond);

// A short hop along a lane: what a traffic car's query every 0.1 s usually is.
void BM_CityPathShortHop(benchmark::State& state) {
  const CityLayout& city = City();
  const auto mesh = NavMesh::Build(city.drivableSurface.vertices, city.drivableSurface.indices);
  NavMeshPath path;
  std::size_t i = 0;
  for (auto _ : state) {
    const CityWaypointLine& line = city.waypointLines[i % city.waypointLines.size()];
    const glm::vec3 a = line.points[i % line.points.size()];
    const glm::vec3 b = line.points[(i + 1) % line.points.size()];
    ++i;
    benchmark::DoNotOptimize(mesh->CalculatePath(a, b, path));
  }
}
BENCHMARK(BM_CityPathShortHop)->Unit(benchmark::kMicrosecond);

}  // namespace
