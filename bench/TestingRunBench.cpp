// The whole game for two minutes of game time, headless, as a demo runs it: the Testing scene in the city,
// the autopilot driving the player's car, and 30 parked cars. Every few seconds a few parked cars are
// shoved as if rammed, so the cost includes cars knocking about, not only cars asleep at the kerb.
// One iteration is one frame; the counters give the frame rate on the wall clock and the median and
// 99th percentile of the work per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "FrameRecorder.h"
#include "app/App.h"
#include "app/CommandLine.h"
#include "app/RunReport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/RunStats.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "scenes/Scenes.h"

namespace {

/// Gives a few parked cars a sideways and forward kick, the way a car driving into them would.
void ShoveSomeParkedCars(Rng& rng) {
  GameObject* parked = GameObject::Find("ParkedCars");
  if (!parked) return;
  const auto& cars = parked->transform().children();
  if (cars.empty()) return;
  for (int i = 0; i < 4; ++i) {
    Transform* car = cars[static_cast<size_t>(rng.Int(0, static_cast<int>(cars.size()) - 1))];
    if (auto* body = car->gameObject()->GetComponent<RigidBody>()) {
      glm::vec3 kick = car->forward() * rng.Range(-6.0f, 6.0f) + car->right() * rng.Range(-4.0f, 4.0f);
      body->AddForce(kick, ForceMode::VelocityChange);
      body->AddTorque({0.0f, rng.Range(-1.5f, 1.5f), 0.0f}, ForceMode::VelocityChange);
    }
  }
}

}  // namespace

static void BM_TestingSceneAutopilotRun(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / "wreckway-bench-run";
  std::filesystem::remove_all(dataDir);
  Options options;
  options.headless = true;
  options.scene = "Testing";
  options.autopilot = true;
  options.seed = 1;
  options.parkedCars = static_cast<int>(state.range(0));
  options.dataDir = dataDir.string();
  if (!StartGame(options, true)) {
    state.SkipWithError("the Testing scene did not load");
    return;
  }
  SimulatedClock* clock = Engine::simulatedClock();
  const double step = 1.0 / std::max(1, Application::targetFrameRate);
  clock->Advance(step);
  Engine::Frame();  // the scene builds on its first frame: city, navigation mesh, cars

  Rng rng(7);
  double nextShove = Time::time() + 2.0;
  FrameRecorder frames(state);
  for (auto _ : state) {
    if (Time::time() >= nextShove) {
      ShoveSomeParkedCars(rng);
      nextShove += 3.0;
    }
    clock->Advance(step);
    frames.Frame();
  }
  frames.Report(state);
  state.counters["simSeconds"] = Time::time();
  CollectRunStats();
  const JsonValue* testing = RunStats::Get().Find("testing");
  const JsonValue* pushed = testing ? testing->Find("parkedCarsPushed") : nullptr;
  if (pushed && pushed->AsNumber()) state.counters["parkedCarsPushed"] = *pushed->AsNumber();
  Engine::Shutdown();
  std::filesystem::remove_all(dataDir);
}
// 120 s of game time at the Testing scene's 60 frames per second.
BENCHMARK(BM_TestingSceneAutopilotRun)->Arg(30)->Iterations(7200)->Unit(benchmark::kMillisecond);
