#include "platform/sdk/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <set>

namespace {
bool crashBeforeRename = false;

// Temporary files this process is writing right now: the clean-up of leftovers must not take them.
std::mutex inFlightMutex;
std::set<std::string> inFlight;

std::string ErrnoText(const std::string& what, const std::filesystem::path& p) {
  return what + " " + p.string() + ": " + std::strerror(errno);
}

const char* KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something odd";
}

std::string NotAFileText(mode_t mode) { return std::string(KindOf(mode)) + ", not a regular file"; }

std::string Hex(unsigned long long v) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string s;
  do {
    s.insert(s.begin(), digits[v & 15]);
    v >>= 4;
  } while (v != 0);
  return s;
}

// "<target>.tmp-<pid>-<random>", in hex only, so no extension of a side file ever holds "json".
std::filesystem::path UniqueTempName(const std::filesystem::path& target) {
  static std::atomic<unsigned long long> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}()};
  const unsigned long long salt = random() ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  return target.string() + ".tmp-" + Hex(static_cast<unsigned long long>(::getpid())) + "-" + Hex(salt);
}

void SetInFlight(const std::filesystem::path& file, bool on) {
  std::lock_guard lock(inFlightMutex);
  if (on) inFlight.insert(file.string());
  else inFlight.erase(file.string());
}

bool IsInFlight(const std::filesystem::path& file) {
  std::lock_guard lock(inFlightMutex);
  return inFlight.count(file.string()) > 0;
}

// Creates a new temporary file for `target` that did not exist before (never a planted link or file).
// Returns the open descriptor and fills `path`; -1 with `error` on failure. The name is in flight until
// the caller clears it.
int CreateTemp(const std::filesystem::path& target, std::filesystem::path& path, std::string* error) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    path = UniqueTempName(target);
    SetInFlight(path, true);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    const int err = errno;
    SetInFlight(path, false);
    if (err != EEXIST) {
      errno = err;
      if (error) *error = ErrnoText("cannot create", path);
      return -1;
    }
  }
  if (error) *error = "no free temporary name beside " + target.string();
  return -1;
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

// Finishes a temporary file: flushed, closed; removed again when that fails.
bool FinishTemp(int fd, const std::filesystem::path& tmp, bool written, std::string* error) {
  bool ok = written && ::fsync(fd) == 0;
  if (!ok && error) *error = ErrnoText("cannot write", tmp);
  if (::close(fd) != 0 && ok) {
    if (error) *error = ErrnoText("cannot close", tmp);
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    SetInFlight(tmp, false);
  }
  return ok;
}

// Copies the regular file `from` into `toFd` a buffer at a time (no whole-file read, however large).
bool CopyRegular(const std::filesystem::path& from, int toFd, std::string* error) {
  const int fd = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = ErrnoText("cannot open", from);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = from.string() + " is " + NotAFileText(st.st_mode) + ": it cannot be copied";
    ::close(fd);
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (n > 0 && !WriteWhole(toFd, std::string_view(buffer, static_cast<std::size_t>(n))))) {
      if (error) *error = ErrnoText("cannot copy", from);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
  }
  ::close(fd);
  return true;
}

// Renames a finished temporary file onto `to`; on failure removes it. Either way it is no longer in flight.
bool RenameInto(const std::filesystem::path& tmp, const std::filesystem::path& to, std::string* error) {
  const bool renamed = ::rename(tmp.c_str(), to.c_str()) == 0;
  if (!renamed) {
    if (error) *error = ErrnoText("cannot rename", tmp);
    ::unlink(tmp.c_str());
  }
  SetInFlight(tmp, false);
  return renamed;
}

// The backup keeps the previous file's content. A hard link is instant and atomic; where links are not
// supported the content is copied through a temporary file of its own.
bool MakeBackup(const std::filesystem::path& target, std::string* error) {
  const auto backup = AtomicFile::BackupPathFor(target);
  std::filesystem::path tmp;
  for (int attempt = 0; attempt < 16; ++attempt) {
    tmp = UniqueTempName(backup);
    SetInFlight(tmp, true);
    // link never overwrites an existing name and never follows one.
    if (::link(target.c_str(), tmp.c_str()) == 0) return RenameInto(tmp, backup, error);
    const int err = errno;
    SetInFlight(tmp, false);
    if (err != EEXIST) break;
  }
  const int fd = CreateTemp(backup, tmp, error);
  if (fd < 0) return false;
  if (!FinishTemp(fd, tmp, CopyRegular(target, fd, error), error)) return false;
  return RenameInto(tmp, backup, error);
}

// Temporary files of `target` left by a process that died before its rename: neither in flight here nor
// owned by a process still running.
bool IsLeftover(const std::filesystem::path& target, const std::string& name, const std::filesystem::path& file) {
  if (!AtomicFile::IsTempNameFor(target, name)) return false;
  const std::string prefix = target.filename().string() + ".tmp-";
  if (name.size() > prefix.size()) {
    const long long pid = std::strtoll(name.c_str() + prefix.size(), nullptr, 16);
    if (pid == ::getpid()) return !IsInFlight(file);
    if (pid > 0 && pid < (1ll << 31) && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) return false;
  }
  return true;
}

void RemoveLeftovers(const std::filesystem::path& target) {
  const auto dir = target.parent_path();
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  const auto backup = AtomicFile::BackupPathFor(target);
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    const auto file = dir / name;
    if (!IsLeftover(target, name, file) && !IsLeftover(backup, name, file)) continue;
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) ::unlink(file.c_str());
  }
  ::closedir(d);
}
}  // namespace

std::filesystem::path AtomicFile::BackupPathFor(const std::filesystem::path& target) {
  return target.string() + ".bak";
}

bool AtomicFile::IsTempNameFor(const std::filesystem::path& target, std::string_view fileName) {
  const std::string base = target.filename().string() + ".tmp";
  if (fileName == base) return true;  // the fixed name of earlier versions
  if (fileName.size() <= base.size() + 1 || fileName.substr(0, base.size()) != base || fileName[base.size()] != '-')
    return false;
  for (char c : fileName.substr(base.size() + 1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-')) return false;
  return true;
}

void AtomicFile::SimulateCrashBeforeRename(bool on) { crashBeforeRename = on; }

bool AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes, bool keepBackup,
                       std::string* error) {
  std::filesystem::path tmp;
  const int fd = CreateTemp(target, tmp, error);
  if (fd < 0) return false;
  if (!FinishTemp(fd, tmp, WriteWhole(fd, bytes), error)) return false;
  if (crashBeforeRename) {
    SetInFlight(tmp, false);  // left behind as a dead process would leave it
    if (error) *error = "simulated crash before rename";
    return false;
  }
  struct stat st {};
  if (keepBackup && ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // A failed backup must not stop the save itself: the new content is what the player has now.
    std::string ignored;
    MakeBackup(target, &ignored);
  }
  const bool renamed = ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!renamed) {
    if (error) *error = ErrnoText("cannot replace", target);
    ::unlink(tmp.c_str());
  }
  SetInFlight(tmp, false);
  if (!renamed) return false;
  SyncFolder(target.parent_path());
  RemoveLeftovers(target);
  return true;
}

FileText AtomicFile::ReadFile(const std::filesystem::path& file, std::uintmax_t maxBytes, FileLinks links) {
  FileText out;
  const bool follow = links == FileLinks::Follow;
  auto fail = [&](FileReadStatus status, std::string why) {
    out.status = status;
    out.error = std::move(why);
    out.text.clear();
    return out;
  };
  auto tooLarge = [&](const std::string& size) {
    return fail(FileReadStatus::TooLarge, size + ", over the cap of " + std::to_string(maxBytes) + " bytes");
  };
  // Looked at before it is opened: opening a pipe or a device may block or have effects of its own.
  struct stat st {};
  if ((follow ? ::stat(file.c_str(), &st) : ::lstat(file.c_str(), &st)) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return fail(FileReadStatus::Missing, "no such file");
    return fail(FileReadStatus::Failed, std::string("cannot look at it: ") + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) return fail(FileReadStatus::NotAFile, NotAFileText(st.st_mode));
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge(std::to_string(st.st_size) + " bytes");

  // It may have been swapped since: the open refuses a link and does not wait on a pipe, fstat decides.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    if (errno == ELOOP) return fail(FileReadStatus::NotAFile, NotAFileText(S_IFLNK));
    if (errno == ENOENT) return fail(FileReadStatus::Missing, "no such file");
    return fail(FileReadStatus::Failed, std::string("cannot open it: ") + std::strerror(errno));
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(FileReadStatus::NotAFile, NotAFileText(st.st_mode));
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(FileReadStatus::Failed, std::string("cannot read it: ") + std::strerror(err));
    }
    if (n == 0) break;
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) {  // it grew while being read
      ::close(fd);
      return tooLarge("it grew while read");
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  out.status = FileReadStatus::Read;
  out.text = std::move(text);
  return out;
}

std::optional<std::string> AtomicFile::ReadAll(const std::filesystem::path& file, std::string* error) {
  FileText read = ReadFile(file, defaultMaxBytes, FileLinks::Follow);
  if (!read) {
    if (error) *error = file.string() + ": " + read.error;
    return std::nullopt;
  }
  return std::move(read.text);
}

std::optional<std::filesystem::path> AtomicFile::CopyAside(const std::filesystem::path& file, std::string* error) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = file.string() + ".unreadable-" + stamp;
  bool linksWork = true;
  for (int n = 0; n < 1000; ++n) {
    const std::filesystem::path candidate = n == 0 ? base : base + "-" + std::to_string(n);
    // A hard link is an instant, complete copy; link never overwrites an existing name and never follows
    // a symbolic link (it links the link itself).
    if (linksWork) {
      if (::link(file.c_str(), candidate.c_str()) == 0) {
        SyncFolder(file.parent_path());
        return candidate;
      }
      if (errno == EEXIST) continue;
      if (errno == ENOENT) {
        if (error) *error = ErrnoText("cannot keep aside", file);
        return std::nullopt;
      }
      linksWork = false;
      struct stat st {};
      if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = file.string() + " is " + NotAFileText(st.st_mode) + " and cannot be copied aside";
        return std::nullopt;
      }
    }
    // No hard link here (another file system, a folder): copy a regular file into a name created exclusively.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      if (error) *error = ErrnoText("cannot create", candidate);
      return std::nullopt;
    }
    const bool copied = CopyRegular(file, fd, error);
    const bool ok = copied && ::fsync(fd) == 0;
    if (copied && !ok && error) *error = ErrnoText("cannot write", candidate);
    ::close(fd);
    if (!ok) {
      ::unlink(candidate.c_str());
      return std::nullopt;
    }
    SyncFolder(file.parent_path());
    return candidate;
  }
  if (error) *error = "no free name to keep aside " + file.string();
  return std::nullopt;
}
