#include "platform/sdk/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/sdk/DataFolder.h"

namespace {
int lockFd = -1;
std::filesystem::path lockedFolder;

DataFolderLock::Result Unavailable(const std::filesystem::path& file, const std::string& why) {
  Log::Warning("The data folder cannot be locked (" + file.string() + ": " + why +
               "); this run goes on without the lock");
  return DataFolderLock::Result::Unavailable;
}

long HolderOf(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  return n > 0 ? std::strtol(text, nullptr, 10) : 0;
}
}  // namespace

std::filesystem::path DataFolderLock::FilePath() { return DataFolder::Path() / "wreckway.lock"; }

DataFolderLock::Result DataFolderLock::Acquire(long* holder) {
  const auto folder = DataFolder::Path();
  if (lockFd >= 0) {
    if (lockedFolder == folder) return Result::Held;
    Release();
  }
  if (!DataFolder::EnsureExists()) return Result::Unavailable;  // logged
  const auto file = FilePath();
  // The lock file is never removed or replaced: two games that each made a new one would each hold "the"
  // lock. A link or anything but a regular file there is refused, not followed.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return Unavailable(file, errno == ELOOP ? "a link, not a regular file" : std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Unavailable(file, "not a regular file");
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      if (holder) *holder = HolderOf(fd);
      ::close(fd);
      return Result::Busy;
    }
    ::close(fd);
    return Unavailable(file, std::strerror(err));
  }
  // Who holds it, for the message a second game gives.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    Log::Warning("Cannot note this process in " + file.string() + ": " + std::strerror(errno));
  lockFd = fd;
  lockedFolder = folder;
  return Result::Held;
}

void DataFolderLock::Release() {
  if (lockFd < 0) return;
  // Cleared while still held, so that it never names a process that has let go.
  [[maybe_unused]] const int cleared = ::ftruncate(lockFd, 0);
  ::close(lockFd);
  lockFd = -1;
  lockedFolder.clear();
}

bool DataFolderLock::held() { return lockFd >= 0; }
