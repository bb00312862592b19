// The base of every behaviour attached to a game object: its lifecycle callbacks, delayed routines and timers.
#pragma once

#include <functional>
#include <typeinfo>

#include "platform/core/Object.h"

class GameObject;
class Transform;
class Collision;  // defined by the physics layer
class Collider;   // defined by the physics layer
class Component;
class CloneMap;
class Routine;

/// A running delayed routine, for StopRoutine. Zero is "none".
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

/// What the engine knows about a component class, filled in by AddComponent<T>.
struct ComponentTypeInfo {
  const std::type_info* type = nullptr;
  bool hasFixedUpdate = false;
  bool hasUpdate = false;
  bool hasLateUpdate = false;
  bool hasWillRenderObject = false;
  /// Copies a component onto another object for Instantiate(object); null when the class cannot be copied.
  Component* (*copy)(const Component& source, GameObject& target) = nullptr;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const override;
  void SetName(std::string name) override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  /// Enabling an enabled component fires nothing; on an active object it calls OnEnable / OnDisable,
  /// and the first enabling queues Start.
  void SetEnabled(bool enabled);
  /// Enabled, awake and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return enableCalled_ && !destroyed_; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // lifecycle, called by the engine in the documented frame order; declare overrides public
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // physics events; they reach disabled components too
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnJointBreak(float /*breakForce*/) {}
  // rendering
  virtual void OnWillRenderObject() {}
  /// After Instantiate(object) copied this component: remap references into the copied hierarchy.
  virtual void OnClone(const CloneMap&) {}
  const ComponentTypeInfo* typeInfo_ptr() const { return typeInfo_; }
  /// Pending Starts run lowest first, then in creation order.
  virtual int ExecutionPriority() const { return 0; }

  // delayed routines: owned by this component, ended when it is destroyed or its object deactivated
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // timers on game time
  uint64_t Invoke(std::function<void()> fn, double delaySeconds);
  uint64_t InvokeRepeating(std::function<void()> fn, double firstSeconds, double everySeconds);
  void CancelInvoke();
  void CancelInvoke(uint64_t id);
  bool IsInvoking() const;

 protected:
  /// Copies settings, never identity or lifecycle state: the copy is a fresh component.
  Component(const Component& other) : Object(), enabled_(other.enabled_) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class EngineInternal;
  friend class RoutineScheduler;

  GameObject* gameObject_ = nullptr;
  const ComponentTypeInfo* typeInfo_ = nullptr;
  uint64_t serial_ = 0;       // creation order, for Start ordering
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false; // OnEnable ran and OnDisable has not since
  bool started_ = false;
  bool startQueued_ = false;
  int routineCount_ = 0;
  int timerCount_ = 0;
};
