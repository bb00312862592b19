#include "platform/sdk/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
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

  // Never through a link, never into a pipe or a device: only a regular file of our own is appended to.
  // The lstat spares opening something odd at all; O_NOFOLLOW and fstat hold if it is swapped meanwhile.
  const auto file = Analytics::FilePath();
  auto refuse = [&](mode_t mode) {
    Log::Error("Analytics: " + file.filename().string() + " is " +
               (S_ISLNK(mode) ? "a link" : S_ISDIR(mode) ? "a folder" : "not a regular file") +
               ", events are not written to it");
  };
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return refuse(st.st_mode);
    if (static_cast<std::uintmax_t>(st.st_size) > Analytics::maxFileBytes) {
      const std::string older = file.string() + ".1";
      ::rename(file.c_str(), older.c_str());  // replaces whatever is there, never writes through it
    }
  }
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ELOOP) return refuse(S_IFLNK);
    Log::Error("Analytics: cannot open " + file.filename().string() + ": " + std::strerror(errno));
    return;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    refuse(st.st_mode);
    ::close(fd);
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
