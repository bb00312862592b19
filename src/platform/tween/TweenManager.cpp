/*
 * Keeps tweens in numbered slots and plays the top-level ones by the time their clocks have moved.
 * A handle finds its tween through Lookup, where slot and generation must both match. Callbacks
 * run during a step may add or end tweens, so ended ones are only marked killed and stay in
 * memory. Compact frees them once busy_, counted by both Step and Guarded, is back at 0. The calls
 * by id, target or kind first collect their tweens through Select, then act on that list.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/tween/SequenceCore.h"

TweenManager::TweenManager(Clock gameClock, Clock realClock) : gameClock_(gameClock), realClock_(realClock) {
  slots_.emplace_back();  // slot 0 is the null handle
  generations_.push_back(1);
}

TweenManager::~TweenManager() = default;

void TweenManager::Register(std::unique_ptr<TweenCore> tween) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    generations_.push_back(1);
  }
  tween->slot = slot;
  tween->generation = generations_[slot];
  // Starting from the present clock keeps time before its creation out of its first step.
  tween->lastClock = Now(tween->realTime);
  // The raw pointer has to be taken before the move below empties `tween`; the object itself stays
  // put when slots_ grows.
  order_.push_back(tween.get());
  slots_[slot] = std::move(tween);
}

TweenCore* TweenManager::Lookup(uint32_t slot, uint32_t generation) const {
  if (slot == 0 || slot >= slots_.size() || generations_[slot] != generation) return nullptr;
  return slots_[slot].get();
}

void TweenManager::Step() {
  ++busy_;
  StepAll();
  if (--busy_ == 0) Compact();
}

void TweenManager::StepAll() {
  double game = gameClock_();
  double real = realClock_();
  // Tweens created during this loop (by callbacks) wait for the next step: their clock starts now.
  size_t count = order_.size();
  // Walks by index because a callback that adds a tween may reallocate order_, which would break
  // an iterator.
  for (size_t i = 0; i < count; ++i) {
    TweenCore* t = order_[i];
    if (t->parent) continue;
    if (t->killed) {
      // It ended outside this walk; the flag makes Compact look for it after the step.
      dirty_ = true;
      continue;
    }
    double now = t->realTime ? real : game;
    // A clock that went backwards counts as no time passed.
    double dt = std::max(0.0, now - t->lastClock);
    // Moves on even while paused, so after a 5 second pause the tween resumes where it stopped,
    // not 5 seconds ahead.
    t->lastClock = now;
    if (t->paused || t->finished) continue;
    t->elapsed += dt;
    t->Goto(t->elapsed);
    if (t->killed) dirty_ = true;
  }
}

bool TweenManager::RootKilled(const TweenCore* tween) {
  while (tween->parent) tween = tween->parent;
  return tween->killed;
}

// A killed child of a sequence that still runs stays allocated; once the sequence ends and sets
// dirty_ again, both go in one pass.
void TweenManager::Compact() {
  if (!dirty_) return;
  dirty_ = false;
  // A tween goes once it and the sequence at the top of its tree have ended, so a sequence never points
  // at a freed child.
  std::vector<uint32_t> freed;
  for (TweenCore* t : order_) {
    if (t->killed && RootKilled(t)) freed.push_back(t->slot);
  }
  if (freed.empty()) return;
  // Has to come before the slots are reset, since the test still reads the tweens and their
  // parents.
  std::erase_if(order_, [](TweenCore* t) { return t->killed && RootKilled(t); });
  for (uint32_t slot : freed) {
    slots_[slot].reset();
    // Makes old handles miss: one naming slot 5, generation 1 gets null from Lookup once the slot
    // is at generation 2.
    ++generations_[slot];
    freeSlots_.push_back(slot);
  }
}

template <class Match>
std::vector<TweenCore*> TweenManager::Select(Match match) const {
  std::vector<TweenCore*> out;
  for (TweenCore* t : order_) {
    if (!t->killed && !t->parent && match(*t)) out.push_back(t);
  }
  return out;
}

// A tween whose target is gone is killed without completing, even when `kill` is false. Guarded
// keeps the chosen pointers valid while callbacks end other tweens.
template <class Match>
int TweenManager::EndEach(Match match, bool complete, bool kill) {
  std::vector<TweenCore*> chosen = Select(match);
  int count = 0;
  Guarded([&] {
    for (TweenCore* t : chosen) {
      if (t->killed) continue;  // ended meanwhile by another one's callback
      ++count;
      if (complete && !t->TargetLost()) t->Complete();
      if (kill || t->TargetLost()) t->Kill();
    }
  });
  return count;
}

namespace {
auto ByInt(int id) {
  return [id](const TweenCore& t) { return t.hasIntId && t.intId == id; };
}
// The view is compared only inside Select, before any callback can run.
auto ByString(std::string_view id) {
  return [id](const TweenCore& t) { return !t.stringId.empty() && t.stringId == id; };
}
}  // namespace

int TweenManager::Kill(int id, bool complete) { return EndEach(ByInt(id), complete, true); }
int TweenManager::Kill(std::string_view id, bool complete) { return EndEach(ByString(id), complete, true); }
int TweenManager::KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  return EndEach([target](const TweenCore& t) { return t.hasTarget && t.target.get() == target; }, complete, true);
}
int TweenManager::KillAll(bool complete) {
  return EndEach([](const TweenCore&) { return true; }, complete, true);
}
int TweenManager::KillAll(TweenKind kind, bool complete) {
  return EndEach([kind](const TweenCore& t) { return t.kind == kind; }, complete, true);
}
int TweenManager::KillUntargeted() {
  return EndEach([](const TweenCore& t) { return !t.hasTarget; }, false, true);
}
// Completing ends a tween through its own completion (unless its autoKill is off).
int TweenManager::Complete(int id) { return EndEach(ByInt(id), true, false); }
int TweenManager::Complete(std::string_view id) { return EndEach(ByString(id), true, false); }

// Only sets a flag, so no tween code runs and Guarded is not needed; tweens already paused count
// too.
int TweenManager::Pause(int id) {
  auto chosen = Select(ByInt(id));
  for (TweenCore* t : chosen) t->paused = true;
  return static_cast<int>(chosen.size());
}
int TweenManager::Pause(std::string_view id) {
  auto chosen = Select(ByString(id));
  for (TweenCore* t : chosen) t->paused = true;
  return static_cast<int>(chosen.size());
}
int TweenManager::Play(int id) {
  auto chosen = Select(ByInt(id));
  for (TweenCore* t : chosen) t->paused = false;
  return static_cast<int>(chosen.size());
}
int TweenManager::Play(std::string_view id) {
  auto chosen = Select(ByString(id));
  for (TweenCore* t : chosen) t->paused = false;
  return static_cast<int>(chosen.size());
}
bool TweenManager::IsTweening(int id) const { return !Select(ByInt(id)).empty(); }
bool TweenManager::IsTweening(std::string_view id) const { return !Select(ByString(id)).empty(); }
int TweenManager::ActiveCount() const {
  return static_cast<int>(Select([](const TweenCore&) { return true; }).size());
}
