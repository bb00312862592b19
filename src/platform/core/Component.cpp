/*
 * Forwards a component's identity calls to its game object and its routines and timers to
 * RoutineScheduler, which receives the component as their owner. The object pointer is still null
 * in a constructor, so the forwarding calls must wait until the component is attached.
 */
#include "platform/core/Component.h"

#include "platform/core/EngineInternal.h"
#include "platform/core/RoutineScheduler.h"

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
void Component::SetName(std::string name) { gameObject_->SetName(std::move(name)); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the callbacks, so a nested call with the same value returns at once. Before Awake,
  // or after destruction, only the flag changes.
  enabled_ = enabled;
  if (destroyed_ || !awoken_) return;
  if (enabled) {
    if (gameObject_->activeInHierarchy()) EngineInternal::CallEnable(this);
  } else {
    EngineInternal::CallDisable(this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) { return RoutineScheduler::Start(this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle& handle) {
  if (handle) RoutineScheduler::Stop(handle.id);
  // Clearing the caller's handle makes a second stop do nothing.
  handle = {};
}

void Component::StopAllRoutines() { RoutineScheduler::StopAllOf(this); }

uint64_t Component::Invoke(std::function<void()> fn, double delaySeconds) {
  return RoutineScheduler::AddTimer(this, std::move(fn), delaySeconds, -1.0);
}

uint64_t Component::InvokeRepeating(std::function<void()> fn, double firstSeconds, double everySeconds) {
  // The negated test also catches NaN. An interval of 0 gives a single call after firstSeconds,
  // using the same -1 period as Invoke.
  if (!(everySeconds > 0)) return RoutineScheduler::AddTimer(this, std::move(fn), firstSeconds, -1.0);
  return RoutineScheduler::AddTimer(this, std::move(fn), firstSeconds, everySeconds);
}

void Component::CancelInvoke() { RoutineScheduler::CancelTimersOf(this); }
void Component::CancelInvoke(uint64_t id) { RoutineScheduler::CancelTimer(this, id); }
bool Component::IsInvoking() const { return RoutineScheduler::HasTimers(this); }
