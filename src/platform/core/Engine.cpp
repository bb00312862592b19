// The engine: one frame in the documented order, and engine start-up, shutdown and systems. Objects'
// lifecycle, destruction and the worker thread live beside it (EngineLifecycle.cpp, EngineDestruction.cpp,
// EngineWorker.cpp).
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

// ---- frame ----------------------------------------------------------------------------------------------

void EngineInternal::RunList(std::vector<Component*>& list, void (Component::*fn)()) {
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (c->destroyed_ || !c->enableCalled_) continue;
    (c->*fn)();
  }
}

void EngineInternal::DrainPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postMutex);
    work.swap(posted);
  }
  for (auto& fn : work) fn();
}

// Frame order, one frame:
//  1 pending scene load, then the scene-loaded event
//  2 input events and UI dispatch (clicks call their listeners here)
//  3 completions of asynchronous work delivered
//  4 pending Starts
//  5 fixed steps to catch up with game time, each: pending Starts, FixedUpdate, routines waiting for a
//    physics step, transforms written by code pushed to bodies, one physics step of 0.02 s, bodies pulled
//    back to transforms, collision/trigger/joint-break callbacks
//  6 Update (pending Starts first, for components created in the last physics step's callbacks)
//  7 navigation agents
//  8 routines and timers due
//  9 tweens
// 10 LateUpdate
// 11 particles, audio listener and sources
// 12 render (visibility flags, OnWillRenderObject)
// 13 routines waiting for the end of the frame
// 14 timed and marked destruction
void Engine::Frame() {
  double now = clock_->NowSeconds();
  double real = std::max(0.0, now - EngineInternal::lastRealSeconds);
  EngineInternal::lastRealSeconds = now;
  Time::unscaledDeltaTime_ = static_cast<float>(real);
  Time::unscaledTime_ = now;
  Time::deltaTime_ = Time::held_ ? 0.0f : static_cast<float>(std::min(real, Time::kMaxFrameSeconds) * Time::timeScale_);
  Time::time_ += Time::deltaTime_;
  ++Time::frameCount_;

  SceneManager::ApplyPendingLoad();                                                    // 1
  Input::BeginFrame(Time::unscaledDeltaTime_);                                         // 2
  EngineInternal::ForEachSystem([](EngineSystem& s) { s.ProcessInput(); });
  EngineInternal::DrainPosted();                                                       // 3
  EngineInternal::RunPendingStarts();                                                  // 4

  constexpr double kStep = Time::kFixedDeltaTime;                                      // 5
  while (Time::fixedTime_ + kStep <= Time::time_ + 1e-9) {
    Time::fixedTime_ += kStep;
    Time::inFixedStep_ = true;
    EngineInternal::RunPendingStarts();
    EngineInternal::RunList(EngineInternal::fixedList, &Component::FixedUpdate);
    RoutineScheduler::ResumeFixedUpdate();
    EngineInternal::ForEachSystem([](EngineSystem& s) { s.BeforePhysicsStep(); });
    EngineInternal::ForEachSystem([](EngineSystem& s) { s.PhysicsStep(Time::kFixedDeltaTime); });
    EngineInternal::ForEachSystem([](EngineSystem& s) { s.AfterPhysicsStep(); });
    Time::inFixedStep_ = false;
  }

  EngineInternal::RunPendingStarts();                                                  // 6
  EngineInternal::RunList(EngineInternal::updateList, &Component::Update);
  float dt = Time::deltaTime_;
  EngineInternal::ForEachSystem([dt](EngineSystem& s) { s.UpdateNavigation(dt); });    // 7
  RoutineScheduler::ResumeDue();                                                       // 8
  RoutineScheduler::FireTimers();
  EngineInternal::ForEachSystem([](EngineSystem& s) { s.UpdateTweens(); });            // 9
  EngineInternal::RunList(EngineInternal::lateList, &Component::LateUpdate);           // 10
  EngineInternal::ForEachSystem([](EngineSystem& s) { s.PostLateUpdate(); });          // 11
  EngineInternal::ForEachSystem([](EngineSystem& s) { s.Render(); });                  // 12
  RoutineScheduler::ResumeEndOfFrame();                                                // 13
  EngineInternal::ProcessTimedDestroys();                                              // 14
  EngineInternal::FreeMarked();
  EngineInternal::ForEachSystem([](EngineSystem& s) { s.EndOfFrame(); });
}

// ---- engine ---------------------------------------------------------------------------------------------

void Engine::Init(EngineConfig config) {
  if (initialized_) Shutdown();
  if (config.clock) {
    clock_ = std::move(config.clock);
    simulated_ = dynamic_cast<SimulatedClock*>(clock_.get());
  } else {
    auto sim = std::make_unique<SimulatedClock>();
    simulated_ = sim.get();
    clock_ = std::move(sim);
  }
  Time::Reset();
  Application::isHeadless = config.headless;
  Application::targetFrameRate = 60;
  Application::ClearQuit();
  Random::InitState(config.seed);
  Input::Reset();
  EngineInternal::lastRealSeconds = clock_->NowSeconds();
  Time::unscaledTime_ = EngineInternal::lastRealSeconds;
  {
    std::lock_guard lock(EngineInternal::postMutex);
    EngineInternal::posted.clear();
  }
  initialized_ = true;
}

void Engine::Shutdown() {
  if (!initialized_) return;
  EngineInternal::wakeDepth = 0;
  EngineInternal::pendingWakeObjects.clear();
  EngineInternal::pendingWakeComponents.clear();
  EngineInternal::DestroyAll(true);
  EngineInternal::timedDestroys.clear();
  RoutineScheduler::Clear();
  // Systems go in reverse order of creation: later systems may use earlier ones.
  while (!EngineInternal::systems.empty()) EngineInternal::systems.pop_back();
  EngineInternal::fixedList.clear();
  EngineInternal::updateList.clear();
  EngineInternal::lateList.clear();
  EngineInternal::pendingStarts.clear();
  SceneManager::Reset();
  {
    std::lock_guard lock(EngineInternal::postMutex);
    EngineInternal::posted.clear();
  }
  initialized_ = false;
}

void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system) {
  EngineInternal::systems.emplace_back(type, std::move(system));
}

EngineSystem* Engine::FindSystem(std::type_index type) {
  for (auto& [t, s] : EngineInternal::systems) {
    if (t == type) return s.get();
  }
  return nullptr;
}

void Engine::PostToMainThread(std::function<void()> fn) {
  std::lock_guard lock(EngineInternal::postMutex);
  EngineInternal::posted.push_back(std::move(fn));
}

size_t Engine::liveObjectCount() { return detail::ObjectTable::liveCount(); }
