// What a car at rest costs beside a driving one: N plain cars with the engine's vehicle controller on a
// flat triangle-mesh ground, one physics step per frame. /N/1 drives them at cruise; /N/0 parks them with
// the brakes on, settled and asleep; /0/0 is the frame of the empty ground. One iteration is one frame;
// carFrameUs is the frame's cost per car (the empty ground's share included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "VehicleFixtures.h"
#include "PhysicsFixtures.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

constexpr double kFrame = 0.02;  // one physics step
constexpr float kCruise = 12.0f;

void StepFrame() {
  Engine::simulatedClock()->Advance(kFrame);
  Engine::Frame();
}

void BM_ControllerCarsFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool driving = state.range(1) != 0;
  Log::SetConsole(false);
  Engine::Init();
  fixtures::MakeFlatGround(3000.0f, /*asMesh=*/true);
  std::vector<fixtures::PlainCar> cars;
  for (int i = 0; i < count; ++i)
    cars.push_back(fixtures::MakePlainCar({-600.0f + 12.0f * static_cast<float>(i % 100), 0.0f,
                                           -2500.0f + 15.0f * static_cast<float>(i / 100)}));
  auto drive = [&] {
    for (fixtures::PlainCar& car : cars) {
      if (driving) {
        car.controller->throttleInput = std::clamp((kCruise - car.controller->speed()) * 0.5f, 0.0f, 1.0f);
      } else {
        car.controller->brakeInput = 1.0f;
        car.controller->handbrakeInput = 1.0f;
      }
    }
  };
  for (int i = 0; i < 250; ++i) {  // 5 s: parked cars settle and fall asleep, the others get rolling
    drive();
    StepFrame();
  }
  for (auto _ : state) {
    drive();
    StepFrame();
  }
  int asleep = 0;
  for (const fixtures::PlainCar& car : cars) asleep += car.body->IsSleeping() ? 1 : 0;
  state.counters["cars"] = count;
  state.counters["asleep"] = asleep;
  if (count > 0)
    state.counters["carFrameUs"] = benchmark::Counter(
        static_cast<double>(count) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Engine::Shutdown();
}

}  // namespace

// The driving cars run 12 m/s down a 6 km ground: 3,000 frames keep them on it.
BENCHMARK(BM_ControllerCarsFrame)
    ->Args({0, 0})
    ->Args({30, 1})
    ->Args({30, 0})
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
