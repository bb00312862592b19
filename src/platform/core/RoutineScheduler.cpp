#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
uint64_t nextRoutineId = 1;

uint64_t nextTimerId = 1;
int resumeDepth = 0;
}  // namespace

namespace detail {
double RoutineGameTime() { return Time::time(); }
double RoutineRealTime() { return Time::unscaledTime(); }
uint64_t RoutineFrame() { return Time::frameCount(); }
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("A routine ended with an exception: ") + e.what());
  } catch (...) {
    Log::Error("A routine ended with an unknown exception");
  }
}

void RoutineScheduler::MarkStopped(Entry& e) {
  // The owner is alive whenever a routine is stopped; its count drops now, so freeing the owner later
  // never races a deferred compaction.
  if (e.stopped) return;
  e.stopped = true;
  --e.owner->routineCount_;
}

std::vector<RoutineScheduler::Entry>& RoutineScheduler::entries() {
  static std::vector<Entry> list;
  return list;
}

std::vector<RoutineScheduler::Timer>& RoutineScheduler::timers() {
  static std::vector<Timer> list;
  return list;
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) {
  // Entries are appended as their ids are handed out and compaction keeps their order: sorted by id.
  auto& list = entries();
  auto it = std::lower_bound(list.begin(), list.end(), id, [](const Entry& e, uint64_t v) { return e.id < v; });
  return it != list.end() && it->id == id ? &*it : nullptr;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!owner || owner->IsDestroyed() || !owner->gameObject()->activeInHierarchy()) {
    Log::Warning("A routine was not started: its component is destroyed or its object inactive");
    h.destroy();
    return {};
  }
  uint64_t id = nextRoutineId++;
  entries().push_back({id, h, owner});
  ++owner->routineCount_;
  // Runs at once up to its first wait. `Find` again: the routine may start others and move the list.
  Resume(*Find(id));
  return RoutineHandle{id};
}

void RoutineScheduler::Resume(Entry& entry) {
  uint64_t id = entry.id;
  for (;;) {
    Entry* e = Find(id);
    if (!e || e->stopped) return;
    e->running = true;
    e->lastFrame = Time::frameCount();
    e->handle.promise().wait = WaitKind::None;
    Routine::Handle h = e->handle;
    ++resumeDepth;
    h.resume();
    --resumeDepth;
    e = Find(id);  // the list may have grown while it ran
    if (!e) return;
    e->running = false;
    if (e->stopped || h.done()) {
      MarkStopped(*e);
      return;
    }
    auto& promise = h.promise();
    if (promise.wait == WaitKind::Routine && promise.pendingChild) {
      Routine child = std::move(*promise.pendingChild);
      promise.pendingChild = nullptr;
      Component* owner = e->owner;
      RoutineHandle childHandle = Start(owner, std::move(child));
      e = Find(id);
      if (!e) return;
      if (!childHandle || !IsRunning(childHandle.id)) continue;  // finished at once: go on now
      promise.childId = childHandle.id;
      if (Entry* c = Find(childHandle.id)) c->parentId = id;
    }
    return;
  }
}

bool RoutineScheduler::IsRunning(uint64_t id) {
  Entry* e = Find(id);
  return e && !e->stopped;
}

void RoutineScheduler::Stop(uint64_t id) {
  Entry* e = Find(id);
  if (!e || e->stopped) return;
  MarkStopped(*e);
  // Children of a stopped routine stop with it.
  std::vector<uint64_t> children;
  for (auto& c : entries()) {
    if (c.parentId == id) children.push_back(c.id);
  }
  for (uint64_t c : children) Stop(c);
  Compact();
}

void RoutineScheduler::StopAllOf(Component* owner) {
  if (owner->routineCount_ == 0) return;
  for (auto& e : entries()) {
    if (e.owner == owner) MarkStopped(e);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (resumeDepth > 0) return;  // never destroy a frame that is on the stack
  auto& list = entries();
  for (auto& e : list) {
    if (e.stopped && !e.running) {
      e.handle.destroy();
      e.handle = nullptr;
    }
  }
  std::erase_if(list, [](const Entry& e) { return e.handle == nullptr; });
}

bool RoutineScheduler::Ready(const Entry& e, WaitKind phase) {
  const auto& p = e.handle.promise();
  if (p.wait == WaitKind::FixedUpdate || p.wait == WaitKind::EndOfFrame) return p.wait == phase;
  if (phase != WaitKind::None) return false;  // the remaining kinds resume at step 8
  if (e.lastFrame == Time::frameCount()) return false;  // at most once per frame at step 8
  switch (p.wait) {
    case WaitKind::GameTime: return Time::time() >= p.until;
    case WaitKind::RealTime: return Time::unscaledTime() >= p.until - 1e-9;
    case WaitKind::NextFrame: return Time::frameCount() > p.frame;
    case WaitKind::Until: return p.predicate && p.predicate();
    case WaitKind::Async: return p.asyncDone && *p.asyncDone;
    case WaitKind::Routine: return !IsRunning(p.childId);
    case WaitKind::None: return true;
    default: return false;
  }
}


void RoutineScheduler::ResumeReady(WaitKind phase) {
  // Collect first: resuming may start, stop or finish routines and move the list.
  std::vector<uint64_t> ids;
  for (auto& e : entries()) {
    if (!e.stopped && Ready(e, phase)) ids.push_back(e.id);
  }
  for (uint64_t id : ids) {
    if (Entry* e = Find(id); e && !e->stopped) Resume(*e);
  }
  Compact();
}

void RoutineScheduler::ResumeFixedUpdate() { ResumeReady(WaitKind::FixedUpdate); }
void RoutineScheduler::ResumeDue() { ResumeReady(WaitKind::None); }
void RoutineScheduler::ResumeEndOfFrame() { ResumeReady(WaitKind::EndOfFrame); }

uint64_t RoutineScheduler::AddTimer(Component* owner, std::function<void()> fn, double first, double every) {
  if (!owner || owner->IsDestroyed()) return 0;
  uint64_t id = nextTimerId++;
  timers().push_back({id, owner, std::move(fn), Time::time() + std::max(0.0, first), every});
  ++owner->timerCount_;
  return id;
}

void RoutineScheduler::CancelTimer(Component* owner, uint64_t id) {
  for (auto& t : timers()) {
    if (t.id == id && t.owner == owner && !t.cancelled) {
      t.cancelled = true;
      --owner->timerCount_;
    }
  }
}

void RoutineScheduler::CancelTimersOf(Component* owner) {
  if (owner->timerCount_ == 0) return;
  for (auto& t : timers()) {
    if (t.owner == owner && !t.cancelled) {
      t.cancelled = true;
      --owner->timerCount_;
    }
  }
}

bool RoutineScheduler::HasTimers(const Component* owner) { return owner->timerCount_ > 0; }

void RoutineScheduler::FireTimers() {
  auto& list = timers();
  double now = Time::time();
  size_t count = list.size();  // timers added by a callback wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    if (list[i].cancelled || now < list[i].due) continue;
    std::function<void()> fn = list[i].fn;  // the list may grow during the call
    if (list[i].every > 0) {
      // Catch up at most one call a frame; the next is due one interval after this one was.
      list[i].due += list[i].every;
      if (list[i].due < now) list[i].due = now + list[i].every;
    } else {
      list[i].cancelled = true;
      --list[i].owner->timerCount_;
    }
    fn();
  }
  std::erase_if(list, [](const Timer& t) { return t.cancelled; });
}

void RoutineScheduler::Clear() {
  for (auto& e : entries()) {
    if (e.handle) e.handle.destroy();
  }
  entries().clear();
  timers().clear();
}

size_t RoutineScheduler::routineCount() { return entries().size(); }
