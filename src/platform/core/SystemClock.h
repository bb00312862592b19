// Real time from the machine's steady clock, for windowed play.
#pragma once

#include <chrono>

#include "platform/core/Clock.h"

class SystemClock final : public Clock {
 public:
  /// Seconds since this clock was made.
  double NowSeconds() override;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
