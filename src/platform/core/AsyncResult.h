// The result of work done off the main loop (a web request, a file read on a worker thread). It completes on
// the main loop, at the frame step for asynchronous completions, so completion callbacks and awaiting
// routines run on the main thread like everything else.
//
//   AsyncResult<std::string> text = RunAsync<std::string>([] { return Download(); });
//   co_await text;                         // inside a routine
//   text.OnComplete([](const std::string& s) { ... });
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Routine.h"

template <class T>
class AsyncResult {
 public:
  struct State {
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    std::optional<T> value;
    std::vector<std::function<void(const T&)>> callbacks;
  };

  AsyncResult() : state_(std::make_shared<State>()) {}

  bool done() const { return *state_->done; }
  /// The value once done; a default value before.
  const T& value() const {
    static const T empty{};
    return state_->value ? *state_->value : empty;
  }
  /// Runs at completion, or at once when already complete.
  void OnComplete(std::function<void(const T&)> fn) const {
    if (done()) {
      fn(*state_->value);
    } else {
      state_->callbacks.push_back(std::move(fn));
    }
  }
  /// Completes now. Call on the main thread (RunAsync does).
  void Complete(T value) const {
    if (done()) return;
    state_->value = std::move(value);
    *state_->done = true;
    auto callbacks = std::move(state_->callbacks);
    for (auto& cb : callbacks) cb(*state_->value);
  }

  bool await_ready() const noexcept { return done(); }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Async;
    h.promise().asyncDone = state_->done;
  }
  const T& await_resume() const { return value(); }

 private:
  std::shared_ptr<State> state_;
};

/// Runs `work` on the engine's worker thread and completes the result on the main loop.
void RunOnWorker(std::function<void()> work);

template <class T>
AsyncResult<T> RunAsync(std::function<T()> work) {
  AsyncResult<T> result;
  RunOnWorker([result, work = std::move(work)]() mutable {
    auto value = std::make_shared<T>(work());
    Engine::PostToMainThread([result, value] { result.Complete(std::move(*value)); });
  });
  return result;
}
