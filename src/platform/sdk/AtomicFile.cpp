#include "platform/sdk/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace {
bool crashBeforeRename = false;

std::string ErrnoText(const std::string& what, const std::filesystem::path& p) {
  return what + " " + p.string() + ": " + std::strerror(errno);
}

bool WriteWhole(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a rename inside `dir` durable.
void SyncFolder(const std::filesystem::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteDurable(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = ErrnoText("cannot create", file);
    return false;
  }
  const bool ok = WriteWhole(fd, bytes) && ::fsync(fd) == 0;
  if (!ok && error) *error = ErrnoText("cannot write", file);
  if (::close(fd) != 0 && ok) {
    if (error) *error = ErrnoText("cannot close", file);
    ::unlink(file.c_str());
    return false;
  }
  if (!ok) ::unlink(file.c_str());
  return ok;
}

// The backup keeps the previous file's content. A hard link is instant and atomic; where links are not
// supported the content is copied through its own temporary file.
bool MakeBackup(const std::filesystem::path& target, std::string* error) {
  const auto backup = AtomicFile::BackupPathFor(target);
  const auto linkTmp = AtomicFile::TempPathFor(backup);
  ::unlink(linkTmp.c_str());
  if (::link(target.c_str(), linkTmp.c_str()) == 0) {
    if (::rename(linkTmp.c_str(), backup.c_str()) == 0) return true;
    ::unlink(linkTmp.c_str());
  }
  auto old = AtomicFile::ReadAll(target, error);
  if (!old) return false;
  if (!WriteDurable(linkTmp, *old, error)) return false;
  if (::rename(linkTmp.c_str(), backup.c_str()) != 0) {
    if (error) *error = ErrnoText("cannot rename", linkTmp);
    ::unlink(linkTmp.c_str());
    return false;
  }
  return true;
}
}  // namespace

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& target) {
  return target.string() + ".tmp";
}

std::filesystem::path AtomicFile::BackupPathFor(const std::filesystem::path& target) {
  return target.string() + ".bak";
}

void AtomicFile::SimulateCrashBeforeRename(bool on) { crashBeforeRename = on; }

bool AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes, bool keepBackup,
                       std::string* error) {
  const auto tmp = TempPathFor(target);
  if (!WriteDurable(tmp, bytes, error)) return false;
  if (crashBeforeRename) {
    if (error) *error = "simulated crash before rename";
    return false;
  }
  struct stat st {};
  if (keepBackup && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // A failed backup must not stop the save itself: the new content is what the player has now.
    std::string ignored;
    MakeBackup(target, &ignored);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    if (error) *error = ErrnoText("cannot replace", target);
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(target.parent_path());
  return true;
}

std::optional<std::string> AtomicFile::ReadAll(const std::filesystem::path& file, std::string* error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = ErrnoText("cannot open", file);
    return std::nullopt;
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = ErrnoText("cannot read", file);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

std::optional<std::filesystem::path> AtomicFile::CopyAside(const std::filesystem::path& file, std::string* error) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = file.string() + ".unreadable-" + stamp;
  std::optional<std::string> content;  // read only if hard links are not available
  for (int n = 0; n < 1000; ++n) {
    const std::filesystem::path candidate = n == 0 ? base : base + "-" + std::to_string(n);
    // A hard link is an instant, complete copy; link never overwrites an existing name.
    if (!content) {
      if (::link(file.c_str(), candidate.c_str()) == 0) {
        SyncFolder(file.parent_path());
        return candidate;
      }
      if (errno == EEXIST) continue;
      if (errno == ENOENT) {
        if (error) *error = ErrnoText("cannot keep aside", file);
        return std::nullopt;
      }
      content = ReadAll(file, error);
      if (!content) return std::nullopt;
    }
    // No hard links here: copy into a name that is created exclusively.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      if (error) *error = ErrnoText("cannot create", candidate);
      return std::nullopt;
    }
    const bool ok = WriteWhole(fd, *content) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
      if (error) *error = ErrnoText("cannot write", candidate);
      ::unlink(candidate.c_str());
      return std::nullopt;
    }
    SyncFolder(file.parent_path());
    return candidate;
  }
  if (error) *error = "no free name to keep aside " + file.string();
  return std::nullopt;
}
