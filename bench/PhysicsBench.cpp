// The physics system's share of a frame: push, one step, pull and callbacks, with a city's worth of
// static colliders and a few dozen loose bodies.
#include <benchmark/benchmark.h>


#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"

namespace {

// Builds one scene outside the timed loop, then times the three physics calls of a step as one
// unit. The argument sets only the number of static boxes; the ground slab and the 40 moving boxes
// stay the same, so the runs differ by the static count alone.
void BM_PhysicsSystemStep(benchmark::State& state) {
  const int statics = static_cast<int>(state.range(0));
  Log::SetConsole(false);
  Engine::Init(EngineConfig{});
  GameObject* ground = GameObject::Create("Ground");
  // The slab is 1 m thick and centred at -0.5, which puts its top at y = 0, where the 10 m
  // buildings centred at y = 5 stand.
  ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
  ground->AddComponent<BoxCollider>()->SetSize({4000.0f, 1.0f, 4000.0f});
  for (int i = 0; i < statics; ++i) {
    GameObject* building = GameObject::Create("Building");
    // Rows of 100, 20 m apart: i = 250 is column 50 of row 2, so x = 0 and z = -960.
    building->transform().SetPosition({-1000.0f + 20.0f * static_cast<float>(i % 100), 5.0f,
                                       -1000.0f + 20.0f * static_cast<float>(i / 100)});
    building->AddComponent<BoxCollider>()->SetSize({8.0f, 10.0f, 8.0f});
  }
  for (int i = 0; i < 40; ++i) {
    GameObject* box = GameObject::Create("Loose");
    box->transform().SetPosition({-1010.0f + 2.0f * static_cast<float>(i), 1.0f + static_cast<float>(i % 3), -1010.0f});
    box->AddComponent<BoxCollider>();
    box->AddComponent<RigidBody>()->SetVelocity({0.0f, 0.0f, 3.0f});
  }
  PhysicsSystem& physics = PhysicsSystem::Get();
  physics.Sync();
  for (auto _ : state) {
    physics.BeforePhysicsStep();
    physics.PhysicsStep(0.02f);
    physics.AfterPhysicsStep();
  }
  state.counters["static_colliders"] = statics;
  Engine::Shutdown();
}

}  // namespace

BENCHMARK(BM_PhysicsSystemStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
