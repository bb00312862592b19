// Coordinated universal time, from the system unless a test set it, so tests can move days.
#pragma once

#include <chrono>
#include <optional>
#include <string>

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
