// Delayed routines: C++20 coroutines started on a component and owned by it.
//
//   Routine Blink() {
//     for (int i = 0; i < 3; ++i) {
//       light->SetEnabled(!light->enabled());
//       co_await WaitForSeconds(0.25);
//     }
//   }
//   RoutineHandle h = StartRoutine(Blink());   // runs at once up to its first wait
//
// A routine ends when it returns, when it is stopped, when its component is destroyed or when the
// component's object is deactivated.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Component.h"

enum class WaitKind { None, GameTime, RealTime, EndOfFrame, FixedUpdate, NextFrame, Until, Async, Routine };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    uint64_t frame = 0;
    std::function<bool()> predicate;
    std::shared_ptr<bool> asyncDone;
    uint64_t childId = 0;
    Routine* pendingChild = nullptr;  // a routine awaited directly, started by the scheduler

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

  // Awaiting another routine runs it as a child; the parent goes on once the child has finished.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(Handle parent) noexcept {
    parent.promise().wait = WaitKind::Routine;
    parent.promise().pendingChild = this;
  }
  void await_resume() const noexcept {}

 private:
  Handle handle_ = nullptr;
};

namespace detail {
double RoutineGameTime();
double RoutineRealTime();
uint64_t RoutineFrame();
}  // namespace detail

/// Waits `seconds` of game time (stands still while paused).
struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::GameTime;
    h.promise().until = detail::RoutineGameTime() + seconds;
  }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of real time; resumes on the first frame at or after that moment.
struct WaitForSecondsRealtime {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::RealTime;
    h.promise().until = detail::RoutineRealTime() + seconds;
  }
  void await_resume() const noexcept {}
};

/// Resumes at the end of the frame, after rendering (also headless).
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
  void await_resume() const noexcept {}
};

/// Resumes in the next physics step, after FixedUpdate.
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::FixedUpdate; }
  void await_resume() const noexcept {}
};

/// Resumes next frame, after Update.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::NextFrame;
    h.promise().frame = detail::RoutineFrame();
  }
  void await_resume() const noexcept {}
};

/// Resumes on the first frame (after Update) on which `predicate` holds; does not wait when it holds now.
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) { h.promise().wait = WaitKind::Until; h.promise().predicate = predicate; }
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> predicate;
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return !predicate(); }
  void await_suspend(Routine::Handle h) {
    auto p = predicate;
    h.promise().wait = WaitKind::Until;
    h.promise().predicate = [p] { return !p(); };
  }
  void await_resume() const noexcept {}
};
