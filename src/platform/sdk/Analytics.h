// The analytics client: design events, with or without a value, each appended as one JSON line to
// "analytics.jsonl" in the data folder and logged. Appends are single writes, so a crash can at worst cut
// the last line, and the next event starts on a fresh line.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

class Analytics {
 public:
  /// Safe to call more than once; events sent before it still go out.
  static void Initialize();
  static void NewDesignEvent(std::string_view eventName);
  static void NewDesignEvent(std::string_view eventName, float value);
  static std::filesystem::path FilePath();
  /// Above this size the file is renamed to "analytics.jsonl.1" (replacing an older one) and restarted.
  static constexpr std::uintmax_t maxFileBytes = 8u << 20;
};
