// Time that stands still until advanced: headless runs and tests step it by one target frame per frame.
#pragma once

#include "platform/core/Clock.h"

class SimulatedClock final : public Clock {
 public:
  double NowSeconds() override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};
