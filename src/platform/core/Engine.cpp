#include "platform/core/Engine.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <thread>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/core/RoutineScheduler.h"

using EI = EngineInternal;

// ---- lifecycle ------------------------------------------------------------------------------------------

void EngineInternal::RegisterObject(GameObject* go, Transform* parent) {
  if (wakeDepth > 0) {
    go->pendingWake_ = true;
    pendingWakeObjects.push_back(go);
  }
  if (!parent) {
    roots.push_back(go);
    return;
  }
  // Straight under its parent: never listed as a top-level object, so creating a child costs the same
  // however many objects the scene holds.
  Transform& t = go->transform();
  t.parent_ = parent;
  parent->children_.push_back(&t);
  t.MarkDirty();
  go->RefreshActiveInHierarchy();
}

void EngineInternal::Attach(GameObject& go, Component* c) {
  if (wakeDepth > 0 || go.pendingWake_) {
    pendingWakeComponents.emplace_back(c);
    return;
  }
  if (go.activeInHierarchy() && !go.IsDestroyed()) Wake(c);
}

void EngineInternal::Wake(Component* c) {
  if (c->awoken_ || c->destroyed_ || !c->gameObject_->activeInHierarchy()) return;
  c->awoken_ = true;
  c->Awake();
  if (c->destroyed_) return;
  if (c->enabled_ && c->gameObject_->activeInHierarchy()) CallEnable(c);
}

void EngineInternal::CallEnable(Component* c) {
  if (c->enableCalled_ || c->destroyed_) return;
  c->enableCalled_ = true;
  c->OnEnable();
  if (!c->destroyed_ && !c->started_) QueueStart(c);
}

void EngineInternal::CallDisable(Component* c) {
  if (!c->enableCalled_) return;
  c->enableCalled_ = false;
  c->OnDisable();
}

void EngineInternal::QueueStart(Component* c) {
  if (c->startQueued_ || c->started_) return;
  c->startQueued_ = true;
  pendingStarts.push_back(c);
}

void EngineInternal::RunPendingStarts() {
  while (!pendingStarts.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingStarts);
    std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
      int pa = a->destroyed_ ? 0 : a->ExecutionPriority();
      int pb = b->destroyed_ ? 0 : b->ExecutionPriority();
      if (pa != pb) return pa < pb;
      return a->serial_ < b->serial_;
    });
    for (Component* c : batch) {
      c->startQueued_ = false;
      if (c->destroyed_ || c->started_ || !c->enableCalled_) continue;
      c->started_ = true;
      c->Start();
      if (c->destroyed_) continue;
      const ComponentTypeInfo* info = c->typeInfo_;
      if (info && info->hasFixedUpdate) fixedList.push_back(c);
      if (info && info->hasUpdate) updateList.push_back(c);
      if (info && info->hasLateUpdate) lateList.push_back(c);
    }
  }
}

void EngineInternal::OnActivated(GameObject& go) {
  auto& comps = go.components_;
  for (size_t i = 0; i < comps.size(); ++i) {  // by index: Awake may add components
    Component* c = comps[i].get();
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      Wake(c);
    } else if (c->enabled_) {
      CallEnable(c);
    }
    if (!go.activeInHierarchy()) return;  // a callback deactivated it again
  }
}

void EngineInternal::OnDeactivated(GameObject& go) {
  auto& comps = go.components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->destroyed_) continue;
    CallDisable(c);
    RoutineScheduler::StopAllOf(c);  // routines end with their object's deactivation
  }
}

void EngineInternal::EndWakeBatch() {
  std::vector<GameObject*> objects;
  objects.swap(pendingWakeObjects);
  std::vector<Ref<Component>> components;
  components.swap(pendingWakeComponents);
  // The batch's top objects, found while the pending flags still tell which objects belong to it.
  std::vector<Ref<GameObject>> tops;
  for (GameObject* go : objects) {
    Transform* p = go->transform().parent();
    if (!p || !p->gameObject()->pendingWake_) tops.emplace_back(go);
  }
  for (GameObject* go : objects) go->pendingWake_ = false;
  // Flags were frozen while pending; settle them now without callbacks, then wake in hierarchy order.
  for (auto& top : tops) {
    if (!top) continue;
    detail::VisitHierarchy(*top, false, [](GameObject& go) {
      for (size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        if (!c->destroyed_) Wake(c);
      }
      return !go.IsDestroyed();
    });
  }
  for (auto& c : components) {
    if (c && !c->destroyed_ && c->gameObject_->activeInHierarchy()) Wake(c.get());
  }
}

WakeBatch::WakeBatch() { ++EI::wakeDepth; }
WakeBatch::~WakeBatch() {
  if (--EI::wakeDepth == 0) EI::EndWakeBatch();
}

// ---- destruction ----------------------------------------------------------------------------------------

void Destroy(Object* object, double delaySeconds) {
  if (!object || object->IsDestroyed()) return;
  if (delaySeconds > 0.0) {
    EI::timedDestroys.push_back({Ref<Object>(object), Time::time() + delaySeconds});
    return;
  }
  EI::MarkDestroyed(object);
}

void DestroyImmediate(Object* object) {
  if (!object) return;
  Destroy(object);
  EI::FreeMarked();
}

void EngineInternal::MarkDestroyed(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    MarkGameObject(*go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    MarkComponent(*c);
  }
  marked.push_back(object);
}

void EngineInternal::MarkComponent(Component& c) {
  if (c.destroyed_) return;
  CallDisable(&c);
  RoutineScheduler::StopAllOf(&c);
  RoutineScheduler::CancelTimersOf(&c);
  if (c.awoken_) c.OnDestroy();
  c.destroyed_ = true;
}

void EngineInternal::MarkGameObject(GameObject& go) {
  if (go.destroyed_) return;
  go.destroyed_ = true;  // look-ups skip it from now on, and a second Destroy does nothing
  auto& comps = go.components_;
  for (size_t i = 0; i < comps.size(); ++i) CallDisable(comps[i].get());
  for (size_t i = 0; i < comps.size(); ++i) MarkComponent(*comps[i]);
  auto& children = go.transform().children_;
  for (size_t i = 0; i < children.size(); ++i) MarkGameObject(*children[i]->gameObject());
}

void EngineInternal::ProcessTimedDestroys() {
  if (timedDestroys.empty()) return;
  double now = Time::time();
  std::vector<Object*> due;
  std::erase_if(timedDestroys, [&](const TimedDestroy& t) {
    if (!t.target) return true;
    if (now + 1e-9 >= t.due) {
      due.push_back(t.target.get());
      return true;
    }
    return false;
  });
  for (Object* o : due) Destroy(o);
}

void EngineInternal::FreeMarked() {
  if (marked.empty()) return;
  std::vector<Object*> batch;
  batch.swap(marked);

  std::vector<GameObject*> goneObjects;
  std::vector<Component*> goneComponents;
  for (Object* o : batch) {
    if (auto* go = dynamic_cast<GameObject*>(o)) {
      goneObjects.push_back(go);
    } else {
      goneComponents.push_back(static_cast<Component*>(o));
    }
  }

  // An object put under a destroyed one after the mark goes with it, and gets its callbacks now. They
  // may change the hierarchy again, so look until a whole pass finds nothing alive.
  for (bool markedMore = true; markedMore;) {
    markedMore = false;
    std::vector<GameObject*> stack(goneObjects.begin(), goneObjects.end());
    while (!stack.empty() && !markedMore) {
      GameObject* g = stack.back();
      stack.pop_back();
      if (!g->destroyed_) {
        MarkGameObject(*g);
        markedMore = true;
      }
      for (Transform* c : g->transform().children_) stack.push_back(c->gameObject());
    }
  }

  auto dead = [](const Component* c) { return c->destroyed_; };
  std::erase_if(fixedList, dead);
  std::erase_if(updateList, dead);
  std::erase_if(lateList, dead);
  std::erase_if(pendingStarts, dead);

  // Lone components: removed from their (surviving) object.
  for (Component* c : goneComponents) {
    GameObject* go = c->gameObject_;
    if (go->destroyed_) continue;  // goes with its object
    auto& comps = go->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);
  }

  // Objects: unhook the top of each destroyed subtree from its living parent, then free the subtrees.
  std::vector<Transform*> parentsToCompact;
  for (GameObject* go : goneObjects) {
    Transform* p = go->transform().parent();
    if (p && !p->gameObject()->destroyed_) parentsToCompact.push_back(p);
    if (!p) rootsDirty = true;
  }
  std::sort(parentsToCompact.begin(), parentsToCompact.end());
  parentsToCompact.erase(std::unique(parentsToCompact.begin(), parentsToCompact.end()), parentsToCompact.end());
  for (Transform* p : parentsToCompact) {
    std::erase_if(p->children_, [](Transform* t) { return t->gameObject()->destroyed_; });
  }
  if (rootsDirty) {
    std::erase_if(roots, [](GameObject* g) { return g->destroyed_; });
    rootsDirty = false;
  }

  std::vector<GameObject*> all;
  for (GameObject* go : goneObjects) {
    // Only subtree tops: a child of another freed object is collected below its top.
    Transform* p = go->transform().parent();
    if (p && p->gameObject()->destroyed_) continue;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      all.push_back(g);
      for (Transform* c : g->transform().children_) stack.push_back(c->gameObject());
    }
  }
  for (GameObject* g : all) {
    size_t index = g->storageIndex_;
    auto& last = storage.back();
    if (last.get() != g) {
      last->storageIndex_ = index;
      std::swap(storage[index], last);
    }
    storage.pop_back();  // frees the object and its components
  }
}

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

void EngineInternal::DestroyAll(bool includePersistent) {
  std::vector<GameObject*> tops;
  for (GameObject* root : roots) {
    if (!root->destroyed_ && (includePersistent || !root->dontDestroyOnLoad_)) tops.push_back(root);
  }
  for (GameObject* go : tops) Destroy(go);
  FreeMarked();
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
  double real = std::max(0.0, now - EI::lastRealSeconds);
  EI::lastRealSeconds = now;
  Time::unscaledDeltaTime_ = static_cast<float>(real);
  Time::unscaledTime_ = now;
  Time::deltaTime_ = static_cast<float>(std::min(real, Time::kMaxFrameSeconds) * Time::timeScale_);
  Time::time_ += Time::deltaTime_;
  ++Time::frameCount_;

  SceneManager::ApplyPendingLoad();                                  // 1
  Input::BeginFrame(Time::unscaledDeltaTime_);                       // 2
  EI::ForEachSystem([](EngineSystem& s) { s.ProcessInput(); });
  EI::DrainPosted();                                                 // 3
  EI::RunPendingStarts();                                            // 4

  constexpr double kStep = Time::kFixedDeltaTime;                    // 5
  while (Time::fixedTime_ + kStep <= Time::time_ + 1e-9) {
    Time::fixedTime_ += kStep;
    Time::inFixedStep_ = true;
    EI::RunPendingStarts();
    EI::RunList(EI::fixedList, &Component::FixedUpdate);
    RoutineScheduler::ResumeFixedUpdate();
    EI::ForEachSystem([](EngineSystem& s) { s.BeforePhysicsStep(); });
    EI::ForEachSystem([](EngineSystem& s) { s.PhysicsStep(Time::kFixedDeltaTime); });
    EI::ForEachSystem([](EngineSystem& s) { s.AfterPhysicsStep(); });
    Time::inFixedStep_ = false;
  }

  EI::RunPendingStarts();                                            // 6
  EI::RunList(EI::updateList, &Component::Update);
  float dt = Time::deltaTime_;
  EI::ForEachSystem([dt](EngineSystem& s) { s.UpdateNavigation(dt); });  // 7
  RoutineScheduler::ResumeDue();                                     // 8
  RoutineScheduler::FireTimers();
  EI::ForEachSystem([](EngineSystem& s) { s.UpdateTweens(); });      // 9
  EI::RunList(EI::lateList, &Component::LateUpdate);                 // 10
  EI::ForEachSystem([](EngineSystem& s) { s.PostLateUpdate(); });    // 11
  EI::ForEachSystem([](EngineSystem& s) { s.Render(); });            // 12
  RoutineScheduler::ResumeEndOfFrame();                              // 13
  EI::ProcessTimedDestroys();                                        // 14
  EI::FreeMarked();
  EI::ForEachSystem([](EngineSystem& s) { s.EndOfFrame(); });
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
  EI::lastRealSeconds = clock_->NowSeconds();
  Time::unscaledTime_ = EI::lastRealSeconds;
  {
    std::lock_guard lock(EI::postMutex);
    EI::posted.clear();
  }
  initialized_ = true;
}

void Engine::Shutdown() {
  if (!initialized_) return;
  EI::wakeDepth = 0;
  EI::pendingWakeObjects.clear();
  EI::pendingWakeComponents.clear();
  EI::DestroyAll(true);
  EI::timedDestroys.clear();
  RoutineScheduler::Clear();
  // Systems go in reverse order of creation: later systems may use earlier ones.
  while (!EI::systems.empty()) EI::systems.pop_back();
  EI::fixedList.clear();
  EI::updateList.clear();
  EI::lateList.clear();
  EI::pendingStarts.clear();
  SceneManager::Reset();
  {
    std::lock_guard lock(EI::postMutex);
    EI::posted.clear();
  }
  initialized_ = false;
}

void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system) {
  EI::systems.emplace_back(type, std::move(system));
}

EngineSystem* Engine::FindSystem(std::type_index type) {
  for (auto& [t, s] : EI::systems) {
    if (t == type) return s.get();
  }
  return nullptr;
}

void Engine::PostToMainThread(std::function<void()> fn) {
  std::lock_guard lock(EI::postMutex);
  EI::posted.push_back(std::move(fn));
}

size_t Engine::liveObjectCount() { return detail::ObjectTable::liveCount(); }

// ---- worker thread --------------------------------------------------------------------------------------

namespace {

class Worker {
 public:
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  void Post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    cv_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_ && jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  std::thread thread_;
  bool stop_ = false;
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

}  // namespace

void RunOnWorker(std::function<void()> work) { TheWorker().Post(std::move(work)); }
