#include "platform/sdk/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/UtcClock.h"
#include "platform/sdk/DataFolder.h"
#include "platform/core/Log.h"

namespace {
bool initialized = false;


void Append(std::string_view eventName, std::optional<float> value) {
  std::string logLine = "Analytics design event: " + std::string(eventName);
  if (value) logLine += " value " + nlohmann::json(*value).dump();
  Log::Info(logLine);
  if (!DataFolder::EnsureExists()) return;

  nlohmann::ordered_json record;
  record["type"] = "design";
  record["event"] = eventName;
  if (value) record["value"] = std::isfinite(*value) ? *value : 0.0f;
  record["utc"] = UtcClock::ToIso8601(UtcClock::Now());
  std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  const auto file = Analytics::FilePath();
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && static_cast<std::uintmax_t>(st.st_size) > Analytics::maxFileBytes) {
    const std::string older = file.string() + ".1";
    ::rename(file.c_str(), older.c_str());
  }
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Analytics: cannot open " + file.filename().string());
    return;
  }
  // A line cut by an earlier crash must not swallow this one.
  const off_t size = ::lseek(fd, 0, SEEK_END);
  char last = '\n';
  if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') line.insert(line.begin(), '\n');
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    Log::Error("Analytics: cannot append to " + file.filename().string());
  ::close(fd);
}
}  // namespace

void Analytics::Initialize() {
  if (initialized) return;
  initialized = true;
  Log::Info("Analytics initialised, events go to " + FilePath().filename().string());
}

void Analytics::NewDesignEvent(std::string_view eventName) { Append(eventName, std::nullopt); }
void Analytics::NewDesignEvent(std::string_view eventName, float value) { Append(eventName, value); }

std::filesystem::path Analytics::FilePath() { return DataFolder::Path() / "analytics.jsonl"; }
