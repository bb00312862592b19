// The lifecycle of objects and components: registering, waking (Awake, OnEnable), queuing and running
// Start, and the callbacks of activation and deactivation, with wake batches holding them back while a
// scene or template is assembled.
#include <algorithm>
#include <vector>

#include "platform/core/EngineInternal.h"
#include "platform/core/RoutineScheduler.h"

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

WakeBatch::WakeBatch() { ++EngineInternal::wakeDepth; }
WakeBatch::~WakeBatch() {
  if (--EngineInternal::wakeDepth == 0) EngineInternal::EndWakeBatch();
}
