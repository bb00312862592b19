// Navigation figures for the whole city: how long the mesh takes to build at load, and what one path
// query between far corners of the city costs (the AI asks for paths every 0.1 s per traffic car and
// every physics step per police car).

#include <benchmark/benchmark.h>

#include "city/CityGenerator.h"
#include "city/CityNavSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Navigation.h"

namespace {

// Argument 1: the city's own build settings; 0: the engine's general defaults, for comparison.
NavMeshBuildSettings SettingsFor(const benchmark::State& state, int arg) {
  return state.range(arg) == 1 ? CityNavSettings() : NavMeshBuildSettings{};
}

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

// Arguments: worker threads of the build (the game uses the default of 4); settings (see SettingsFor).
void BM_CityNavMeshBuild(benchmark::State& state) {
  const CityLayout& city = City();
  NavMeshBuildSettings settings = SettingsFor(state, 1);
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
BENCHMARK(BM_CityNavMeshBuild)->Args({1, 1})->Args({4, 1})->Args({4, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: settings (see SettingsFor).
void BM_CityPathFarCorners(benchmark::State& state) {
  const CityLayout& city = City();
  const auto mesh = NavMesh::Build(city.drivableSurface.vertices, city.drivableSurface.indices, SettingsFor(state, 0));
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
  state.counters["polys"] = mesh->polyCount();
}
BENCHMARK(BM_CityPathFarCorners)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A short hop along a lane: what a traffic car's query every 0.1 s usually is. Argument: settings.
void BM_CityPathShortHop(benchmark::State& state) {
  const CityLayout& city = City();
  const auto mesh = NavMesh::Build(city.drivableSurface.vertices, city.drivableSurface.indices, SettingsFor(state, 0));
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
BENCHMARK(BM_CityPathShortHop)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// N agents on the city's lanes (30: a full traffic cap of 25 and five police cars; 105: a cap of 100),
// each sent to the far end of its lane and back again whenever it arrives; one iteration is one frame at
// 30 frames per second. agentFrameUs is the frame's cost per agent. Second argument: settings.
void BM_CityAgentsFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Log::SetConsole(false);
  Engine::Init();
  const CityLayout& city = City();
  Navigation::BuildAndSet(city.drivableSurface.vertices, city.drivableSurface.indices, SettingsFor(state, 1));
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    const CitySpawnPoint& spawn = city.trafficSpawnPoints[static_cast<std::size_t>(i) % city.trafficSpawnPoints.size()];
    GameObject* go = GameObject::Create("Navigator");
    go->transform().SetPosition(spawn.position);
    NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 20.0f;
    agent->acceleration = 20.0f;
    agent->radius = 2.0f;
    agent->stoppingDistance = 10.0f;
    agent->avoidancePriority = 99;
    agents.push_back(agent);
  }
  std::size_t frame = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < agents.size(); ++i) {
      NavMeshAgent* agent = agents[i];
      if (frame % 3 != i % 3) continue;  // every agent re-aims every 0.1 s
      const CityLane& lane = city.lanes[static_cast<std::size_t>(city.trafficSpawnPoints[i % city.trafficSpawnPoints.size()].lane)];
      const bool toEnd = glm::distance(agent->transform().position(), lane.end) > 15.0f;
      agent->SetDestination(toEnd ? lane.end : lane.start);
    }
    Engine::simulatedClock()->Advance(1.0 / 30.0);
    Engine::Frame();
    ++frame;
  }
  state.counters["agents"] = count;
  state.counters["spawnPoints"] = static_cast<double>(city.trafficSpawnPoints.size());  // fewer than agents: some start together
  state.counters["agentFrameUs"] = benchmark::Counter(
      static_cast<double>(count) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Engine::Shutdown();
}
BENCHMARK(BM_CityAgentsFrame)->Args({30, 1})->Args({105, 1})->Args({30, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
