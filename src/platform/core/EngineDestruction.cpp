// Destruction: Destroy marks at once (OnDisable, OnDestroy) or after a delay; the marked objects are
// freed at the end of the frame, or at once by DestroyImmediate.
#include <algorithm>
#include <vector>

#include "platform/core/EngineInternal.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

void Destroy(Object* object, double delaySeconds) {
  if (!object || object->IsDestroyed()) return;
  if (delaySeconds > 0.0) {
    EngineInternal::timedDestroys.push_back({Ref<Object>(object), Time::time() + delaySeconds});
    return;
  }
  EngineInternal::MarkDestroyed(object);
}

void DestroyImmediate(Object* object) {
  if (!object) return;
  Destroy(object);
  EngineInternal::FreeMarked();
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

void EngineInternal::DestroyAll(bool includePersistent) {
  std::vector<GameObject*> tops;
  for (GameObject* root : roots) {
    if (!root->destroyed_ && (includePersistent || !root->dontDestroyOnLoad_)) tops.push_back(root);
  }
  for (GameObject* go : tops) Destroy(go);
  FreeMarked();
}
