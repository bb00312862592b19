// Where real time comes from: the system clock when windowed (SystemClock), a simulated clock in headless
// runs and tests (SimulatedClock). UTC "now" has a clock of its own (UtcClock).
#pragma once

class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since an arbitrary start, never going back.
  virtual double NowSeconds() = 0;
};
