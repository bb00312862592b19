/*
 * Supplies UTC time and converts it to and from ISO 8601 text. Now prefers the override, which
 * every other reader of the time here goes through.
 */
#include "platform/core/UtcClock.h"

#include <cstdio>
#include <ctime>

UtcClock::TimePoint UtcClock::Now() { return override_ ? *override_ : std::chrono::system_clock::now(); }

// Also pins the clock: from here Now returns this fixed instant until it is changed or UseSystem
// is called.
void UtcClock::Advance(std::chrono::seconds by) { override_ = Now() + by; }

std::string UtcClock::ToIso8601(TimePoint t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

bool UtcClock::ParseIso8601(const std::string& text, TimePoint& out) {
  int y, mo, d, h, mi, s;
  char tail = 0;
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
  if (n < 6 || (n == 7 && tail != 'Z')) return false;
  // Second 60 is let in for leap seconds; timegm carries it into the next minute.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60) return false;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // Reads the fields as UTC, where mktime would apply the local time zone.
  std::time_t tt = timegm(&tm);
  if (tt == static_cast<std::time_t>(-1)) return false;
  out = std::chrono::system_clock::from_time_t(tt);
  return true;
}
