/*
 * Passes each log line to the live captures, then to the console if it is on, then to the file if
 * one is open. All of this hangs on one LogState, created on first use. A LogCapture adds itself
 * to that state when built and removes itself when destroyed, and Write feeds it in between. Locks
 * are taken in one order, the state's mutex before a capture's own.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace {

struct LogState {
  std::mutex mutex;
  // Not owned, and guarded by the mutex above.
  std::vector<LogCapture*> captures;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  // Atomic because Write reads it without taking the mutex.
  std::atomic<bool> consoleOn{true};
};

LogState& State() {
  static LogState* state = [] {
    auto* s = new LogState;  // lives for the whole process: logging may happen during static teardown
    s->console = std::make_shared<spdlog::logger>("wreckway", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    // Prints the bare text, coloured by level, with no time or level name.
    s->console->set_pattern("%^%v%$");
    s->console->set_level(spdlog::level::info);
    return s;
  }();
  return *state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  {
    // Held through every Add, so a capture cannot finish its destructor on another thread while it
    // is being fed. It is released before the console and file are written, so slow output does
    // not hold up captures.
    std::lock_guard lock(s.mutex);
    for (LogCapture* c : s.captures) c->Add(level, text);
  }
  // The text goes in as an argument and not as the format, so braces in it print unchanged.
  if (s.consoleOn) s.console->log(ToSpd(level), "{}", text);
  if (s.file) s.file->log(ToSpd(level), "{}", text);
}

bool Log::OpenFile(const std::string& path) {
  LogState& s = State();
  try {
    s.file = std::make_shared<spdlog::logger>("wreckway-file",
                                              std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false));
    s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e %l: %v");
    // Errors reach the disk at once; lesser lines may wait in the buffer until Flush.
    s.file->flush_on(spdlog::level::err);
    return true;
  } catch (const spdlog::spdlog_ex& e) {
    // A throw above leaves s.file as it was, so without the reset an earlier file would stay in
    // use after a failed open. It also keeps the error line below to captures and console.
    s.file.reset();
    Error(std::string("Could not open the log file ") + path + ": " + e.what());
    return false;
  }
}

void Log::SetConsole(bool on) { State().consoleOn = on; }

void Log::Flush() {
  LogState& s = State();
  s.console->flush();
  if (s.file) s.file->flush();
}

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Removed by address, since captures on different threads may end in any order.
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::Add(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so the caller can walk it while other threads go on
  // logging.
  return lines_;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsFragment(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

bool LogCapture::HasErrors() const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [](const LogLine& l) { return l.level == LogLevel::Error; });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}
