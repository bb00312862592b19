/*
 * Gives one memory figure from two sources: a valid environment setting wins, and /proc/meminfo is
 * read when the setting is unset, empty or rejected.
 */
#include "platform/sdk/DeviceMemory.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/Log.h"

namespace {

constexpr const char* kSetting = "WRECKWAY_DEVICE_MEMORY_MB";
constexpr long long kMaxMegabytes = 1 << 30;  // anything above is not a device

int FromSystem() {
  // "MemTotal:       16314248 kB"
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long long kilobytes = 0;
  while (meminfo >> key >> kilobytes) {
    // The division drops the fraction: 16314248 kB gives 15931. The cap keeps the cast to int in
    // range.
    if (key == "MemTotal:") return static_cast<int>(std::min(kilobytes / 1024, kMaxMegabytes));
    // Drops the rest of the line, such as the unit, which would otherwise be read as the next key.
    meminfo.ignore(256, '\n');
  }
  return 0;
}

}  // namespace

int DeviceMemory::TotalMegabytes() {
  if (const char* text = std::getenv(kSetting); text && *text) {
    long long value = -1;
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, value);
    // The whole text must parse: "512MB" stops before the end and is refused, while 0 is accepted.
    if (ec == std::errc() && p == end && value >= 0 && value <= kMaxMegabytes) return static_cast<int>(value);
    Log::Error(std::string(kSetting) + " must be a whole number of megabytes, not '" + text +
               "'; using the system's figure");
  }
  return FromSystem();
}
