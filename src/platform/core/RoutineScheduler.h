// Runs the delayed routines and timers of every component at their frame steps.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Routine.h"

// Declares the static interface through which components start and stop routines and timers, plus
// the frame steps that carry them forward. Work sits in two shared lists, where each record has an
// id for cancelling it alone and an owner for cancelling a component's work together.
// Fixed-update, due and end-of-frame work have separate resume calls, so the frame loop must make
// each at its own step.
class RoutineScheduler {
 public:
  static RoutineHandle Start(Component* owner, Routine routine);
  static void Stop(uint64_t id);
  static void StopAllOf(Component* owner);
  static bool IsRunning(uint64_t id);

  static uint64_t AddTimer(Component* owner, std::function<void()> fn, double first, double every);
  static void CancelTimer(Component* owner, uint64_t id);
  static void CancelTimersOf(Component* owner);
  static bool HasTimers(const Component* owner);

  // frame steps
  static void ResumeFixedUpdate();  // step 5, after FixedUpdate
  static void ResumeDue();          // step 8: game-time, real-time, next-frame, wait-until, async, children
  static void FireTimers();         // step 8
  static void ResumeEndOfFrame();   // step 13
  static void Clear();
  static size_t routineCount();

 private:
  struct Entry {
    uint64_t id;
    Routine::Handle handle;
    Component* owner;
    uint64_t parentId = 0;
    // The largest 64-bit value, so a new entry cannot be mistaken for one last handled in frame 0.
    uint64_t lastFrame = ~0ull;
    bool running = false;
    bool stopped = false;
  };
  struct Timer {
    uint64_t id;
    Component* owner;
    std::function<void()> fn;
    double due;
    double every;  // < 0: once
    bool cancelled = false;
  };
  static void Resume(Entry& e);
  static void ResumeReady(WaitKind phase);
  static void MarkStopped(Entry& e);
  static Entry* Find(uint64_t id);
  static void Compact();
  static bool Ready(const Entry& e, WaitKind phase);
  static std::vector<Entry>& entries();
  static std::vector<Timer>& timers();
};
