// `T::Instance()` for the game's managers. Derive `class GameManager : public Component, public
// Singleton<GameManager>`. Instance() finds the active instance on first use, caches it, and finds again once
// the cached one is gone. A persistent manager calls `RegisterPersistent(this)` in Awake: the first one
// registered is the instance for the whole run, and a later duplicate learns it lost (and destroys itself).
#pragma once

#include "platform/core/GameObject.h"

template <class T>
class Singleton {
 public:
  static T* Instance() {
    if (!cached_.alive()) cached_ = FindObjectOfType<T>();
    return cached_.get();
  }
  /// True when `self` is now the registered instance, false when another one already is.
  static bool RegisterPersistent(T* self) {
    if (cached_.alive() && cached_.get() != self) return false;
    cached_ = self;
    return true;
  }
  static bool HasInstance() { return Instance() != nullptr; }

 private:
  static inline Ref<T> cached_;
};
