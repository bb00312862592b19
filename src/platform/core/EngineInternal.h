// The engine's own bookkeeping, shared by the core's .cpp files only: object storage, per-frame call
// lists, pending Starts and wakes, and the destruction queue.
#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

class EngineInternal {
 public:
  // objects
  static inline std::vector<std::unique_ptr<GameObject>> storage;
  static inline std::vector<GameObject*> roots;  // top-level objects in creation order
  static inline bool rootsDirty = false;

  // per-frame call lists, in Start order; destroyed entries are skipped and dropped when freed
  static inline std::vector<Component*> fixedList, updateList, lateList;
  static inline std::vector<Component*> pendingStarts;
  static inline uint64_t componentSerial = 0;

  // assembly
  static inline int wakeDepth = 0;
  static inline std::vector<GameObject*> pendingWakeObjects;
  static inline std::vector<Ref<Component>> pendingWakeComponents;

  // destruction
  static inline std::vector<Object*> marked;  // destroyed this frame, freed at its end
  struct TimedDestroy {
    Ref<Object> target;
    double due;
  };
  static inline std::vector<TimedDestroy> timedDestroys;

  // systems
  static inline std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems;
  template <class Fn>
  static void ForEachSystem(Fn&& fn) {
    for (size_t i = 0; i < systems.size(); ++i) fn(*systems[i].second);
  }

  // main-thread queue for asynchronous completions
  static inline std::mutex postMutex;
  static inline std::vector<std::function<void()>> posted;

  static inline double lastRealSeconds = 0.0;

  // lifecycle
  static void RegisterObject(GameObject* go, Transform* parent);
  static void Attach(GameObject& go, Component* c);
  static void Wake(Component* c);
  static void CallEnable(Component* c);
  static void CallDisable(Component* c);
  static void QueueStart(Component* c);
  static void RunPendingStarts();
  static void EndWakeBatch();
  static void OnActivated(GameObject& go);
  static void OnDeactivated(GameObject& go);

  static void MarkDestroyed(Object* object);
  static void MarkGameObject(GameObject& go);
  static void MarkComponent(Component& c);
  static void ProcessTimedDestroys();
  static void FreeMarked();

  static void RunList(std::vector<Component*>& list, void (Component::*fn)());
  static void DrainPosted();
  static void DestroyAll(bool includePersistent);
};
