// Where real time comes from: the system clock when windowed, a simulated clock in headless runs and tests.
// UTC "now" has its own injectable clock, so tests can move days.
#pragma once

#include <chrono>
#include <optional>
#include <string>

class IClock {
 public:
  virtual ~IClock() = default;
  /// Seconds since an arbitrary start, never going back.
  virtual double NowSeconds() = 0;
};

class SystemClock final : public IClock {
 public:
  double NowSeconds() override;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// Stands still until advanced; the headless runner advances it by one target frame per frame.
class SimulatedClock final : public IClock {
 public:
  double NowSeconds() override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

/// Coordinated universal time, from the system unless a test set it.
class UtcClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  static TimePoint Now();
  static void Set(TimePoint now) { override_ = now; }
  static void Advance(std::chrono::seconds by);
  static void UseSystem() { override_.reset(); }
  /// "2026-12-23T03:15:20Z"
  static std::string ToIso8601(TimePoint t);
  /// Parses the ISO 8601 form written by ToIso8601 (also without the "Z"); false on anything else.
  static bool ParseIso8601(const std::string& text, TimePoint& out);

 private:
  static inline std::optional<TimePoint> override_;
};
