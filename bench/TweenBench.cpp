// Tween costs: a busy frame of the game has a few hundred tweens running (blips, pickups, HUD); 5,000 is
// the headroom we want on a phone.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

namespace {

struct TweenEngineScope {
  TweenEngineScope() {
    Log::SetConsole(false);
    Engine::Init();
  }
  ~TweenEngineScope() { Engine::Shutdown(); }
};

void TweenFrame() {
  Engine::simulatedClock()->Advance(1.0 / 60.0);
  Engine::Frame();
}

}  // namespace

// One frame with 5,000 endless tweens running: half move objects, a quarter spin them, a quarter drive
// values through callbacks.
static void BM_Frame5000RunningTweens(benchmark::State& state) {
  TweenEngineScope engine;
  float sink = 0.0f;
  for (int i = 0; i < 5000; ++i) {
    GameObject* go = GameObject::Create("t");
    switch (i % 4) {
      case 0:
      case 1:
        Tween::Move(go->transform(), {1, 2, 3}, 1.0f).SetLoops(-1, LoopType::Yoyo);
        break;
      case 2:
        Tween::Rotate(go->transform(), glm::vec3(0, 100, 0), 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental);
        break;
      default:
        Tween::Value(0.0f, 1.0f, 0.5f, [&sink](float v) { sink += v; }).SetLoops(-1, LoopType::Restart);
        break;
    }
  }
  TweenFrame();
  for (auto _ : state) {
    TweenFrame();
  }
  benchmark::DoNotOptimize(sink);
  state.counters["tweens"] = static_cast<double>(Tween::ActiveCount());
}
BENCHMARK(BM_Frame5000RunningTweens)->Unit(benchmark::kMicrosecond);

// Creating 5,000 short tweens in one frame and letting them all finish.
static void BM_Create5000TweensAndFinish(benchmark::State& state) {
  TweenEngineScope engine;
  float sink = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < 5000; ++i) {
      Tween::Value(0.0f, 1.0f, 0.0f, [&sink](float v) { sink += v; }).SetId(i & 7);
    }
    TweenFrame();
  }
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Create5000TweensAndFinish)->Unit(benchmark::kMicrosecond);
