// The game's log: each text goes out exactly as given, one line. Tests capture lines with LogCapture.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  /// Also writes every line to this file (appending). Empty: console only.
  static bool OpenFile(const std::string& path);
  /// Console output on or off (tests keep it quiet unless asked).
  static void SetConsole(bool on);
  static void Flush();
};

/// Collects every log line written while it lives (nested captures each see all lines).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  /// True when some line's text equals `text` exactly.
  bool Contains(std::string_view text) const;
  /// True when some line's text contains `fragment`.
  bool ContainsFragment(std::string_view fragment) const;
  int Count(std::string_view text) const;
  bool HasErrors() const;
  void Clear();

 private:
  friend class Log;
  void Add(LogLevel level, std::string_view text);
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};
