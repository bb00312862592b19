// Engine core costs: object churn (a police car makes and destroys path markers every physics step) and
// the per-frame cost of components that have nothing to do.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"

namespace {

struct EngineScope {
  EngineScope() {
    Log::SetConsole(false);
    Engine::Init();
  }
  ~EngineScope() { Engine::Shutdown(); }
};

void Frame() {
  Engine::simulatedClock()->Advance(1.0 / 60.0);
  Engine::Frame();
}

class Idle : public Component {
 public:
  void Update() override { ++ticks; }
  int ticks = 0;
};

class Passive : public Component {};

}  // namespace

// Create 10,000 empty children of one parent and destroy them all in the same frame, in an empty scene
// and in one that already holds 5,000 top-level objects (a city's worth).
static void BM_CreateDestroy10kChildren(benchmark::State& state) {
  EngineScope engine;
  for (int64_t i = 0; i < state.range(0); ++i) GameObject::Create("scenery");
  GameObject* parent = GameObject::Create("markers");
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      GameObject* go = GameObject::Create("marker", &parent->transform());
      Destroy(go);
    }
    Frame();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CreateDestroy10kChildren)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);

// One frame with 1,000 components: with an empty Update each, and with no per-frame callback at all.
static void BM_FrameWith1000IdleComponents(benchmark::State& state) {
  EngineScope engine;
  bool withUpdate = state.range(0) != 0;
  for (int i = 0; i < 1000; ++i) {
    GameObject* go = GameObject::Create("idle");
    if (withUpdate) {
      go->AddComponent<Idle>();
    } else {
      go->AddComponent<Passive>();
    }
  }
  Frame();
  for (auto _ : state) Frame();
}
BENCHMARK(BM_FrameWith1000IdleComponents)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

namespace {

class Patrol : public Component {
 public:
  int laps = 0;
  Routine Drive() {
    for (;;) {
      co_await NextFrame();
      ++laps;
    }
  }
  Routine Wait() {
    for (;;) {
      co_await WaitForSeconds(10.0);
      ++laps;
    }
  }
};

}  // namespace

// One frame with 1,000 running routines: each resumed every frame, or each waiting out a long wait.
static void BM_FrameWith1000Routines(benchmark::State& state) {
  EngineScope engine;
  bool everyFrame = state.range(0) != 0;
  for (int i = 0; i < 1000; ++i) {
    auto* p = GameObject::Create("patrol")->AddComponent<Patrol>();
    p->StartRoutine(everyFrame ? p->Drive() : p->Wait());
  }
  Frame();
  for (auto _ : state) Frame();
}
BENCHMARK(BM_FrameWith1000Routines)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
