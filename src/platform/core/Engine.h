// The engine: owns every object, the clock and the systems (physics, navigation, tweens, audio, rendering),
// and runs one frame at a time in the documented order.
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/SimulatedClock.h"

/// A subsystem that plugs into the frame order. Every hook is optional. Systems are called in the order they
/// were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Step 2: input events and UI dispatch.
  virtual void ProcessInput() {}
  /// Step 5, each physics step: transforms written by code pushed to bodies (after FixedUpdate and the
  /// routines waiting for a physics step).
  virtual void BeforePhysicsStep() {}
  /// Step 5: one simulation step of `dt` seconds.
  virtual void PhysicsStep(float /*dt*/) {}
  /// Step 5: bodies pulled back to transforms, then collision, trigger and joint-break callbacks.
  virtual void AfterPhysicsStep() {}
  /// Step 7: navigation agents, in game seconds.
  virtual void UpdateNavigation(float /*dt*/) {}
  /// Step 9: tweens.
  virtual void UpdateTweens() {}
  /// Step 11: particles, audio listener and sources.
  virtual void PostLateUpdate() {}
  /// Step 12: visibility flags, OnWillRenderObject, drawing.
  virtual void Render() {}
  /// After step 14, once the frame's destroyed objects are freed.
  virtual void EndOfFrame() {}
  /// Before a scene's objects are destroyed for a scene load.
  virtual void BeforeSceneUnload() {}
};

struct EngineConfig {
  bool headless = true;
  /// Real time source; a simulated clock when null.
  std::unique_ptr<Clock> clock;
  uint64_t seed = 1;
};

class Engine {
 public:
  static void Init(EngineConfig config = {});
  /// Destroys every object, then every system. Safe to call twice.
  static void Shutdown();
  static bool initialized() { return initialized_; }

  /// Runs one frame, taking real time from the clock.
  static void Frame();
  static Clock& clock() { return *clock_; }
  /// The simulated clock, or null when the engine runs on another clock.
  static SimulatedClock* simulatedClock() { return simulated_; }

  template <class T>
  static T& GetOrAddSystem() {
    if (T* s = GetSystem<T>()) return *s;
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    AddSystem(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }
  template <class T>
  static T* GetSystem() {
    return static_cast<T*>(FindSystem(std::type_index(typeid(T))));
  }

  /// Runs `fn` on the main loop at the step for completions of asynchronous work. Thread-safe.
  static void PostToMainThread(std::function<void()> fn);
  /// Number of live objects (game objects and components), for benchmarks and leak checks.
  static size_t liveObjectCount();

 private:
  static void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system);
  static EngineSystem* FindSystem(std::type_index type);
  static inline bool initialized_ = false;
  static inline std::unique_ptr<Clock> clock_;
  static inline SimulatedClock* simulated_ = nullptr;
};

/// While one lives, new objects and components are assembled asleep; when the last one ends they are woken
/// in hierarchy order (Awake, then OnEnable). Scene assembly and template instantiation use it, so that
/// every field is set before the first Awake.
class WakeBatch {
 public:
  WakeBatch();
  ~WakeBatch();
  WakeBatch(const WakeBatch&) = delete;
  WakeBatch& operator=(const WakeBatch&) = delete;
};
