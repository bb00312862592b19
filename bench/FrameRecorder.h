// The frame figures of a whole-run benchmark: each frame's work on the wall clock, then the frame rate,
// the median and the 99th percentile as the benchmark's counters.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/RunReport.h"
#include "platform/core/Engine.h"

class FrameRecorder {
 public:
  explicit FrameRecorder(const benchmark::State& state) { frameMs_.reserve(static_cast<size_t>(state.max_iterations)); }

  /// One engine frame, timed.
  void Frame() {
    Frame([] {});
  }

  /// One engine frame, timed, with `before` (work the benchmark adds to the frame) timed with it.
  template <class Before>
  void Frame(Before&& before) {
    const auto start = std::chrono::steady_clock::now();
    before();
    Engine::Frame();
    frameMs_.push_back(
        static_cast<float>(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()));
  }

  /// framesPerWallSecond, frameMsMedian and frameMsP99.
  void Report(benchmark::State& state) const {
    double total = 0.0;
    for (float ms : frameMs_) total += ms;
    state.counters["framesPerWallSecond"] = total > 0.0 ? 1000.0 * static_cast<double>(frameMs_.size()) / total : 0.0;
    state.counters["frameMsMedian"] = Percentile(frameMs_, 0.5);
    state.counters["frameMsP99"] = Percentile(frameMs_, 0.99);
  }

 private:
  std::vector<float> frameMs_;
};
