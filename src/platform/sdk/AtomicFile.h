// Crash-safe file replacement used for every file the game keeps, and the one careful way to read a file
// the game does not control. A write goes to a temporary file of its own next to the target, is flushed to
// disk, and only then renamed over the target, so a crash leaves either the old file or the new one, never
// half of one. Optionally the previous copy is kept as a backup.
//
// Side files never carry "json" in their extension: "<name>.tmp-<hex>", "<name>.bak",
// "<name>.unreadable-<time>".
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// How a careful read of a file went.
enum class FileReadStatus {
  Read,      ///< `text` holds the whole file
  Missing,   ///< nothing at the path
  NotAFile,  ///< a link, folder, pipe, device or socket: refused without reading from it
  TooLarge,  ///< more bytes than the reader's cap: refused without reading it
  Failed,    ///< a regular file that could not be opened or read (permissions, I/O)
};

/// What a careful read gives: the status, the text when Read, else one line saying why.
struct FileText {
  FileReadStatus status = FileReadStatus::Missing;
  std::string text;
  std::string error;  ///< empty when Read; the reason without the path ("a link, not a regular file")

  explicit operator bool() const { return status == FileReadStatus::Read; }
};

/// Whether a careful read goes through a symbolic link. Saves, preferences and logs never do.
enum class FileLinks { Refuse, Follow };

class AtomicFile {
 public:
  /// Reads `file` only when it is a regular file of at most `maxBytes` bytes; never blocks on a pipe or a
  /// device, never loads more than the cap. With FileLinks::Refuse a link is refused even when it points
  /// at a regular file; with Follow the file it points at must be regular.
  static FileText ReadFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                           FileLinks links = FileLinks::Refuse);

  /// Replaces `target` with `bytes` atomically. With `keepBackup` an existing regular target first
  /// becomes BackupPathFor(target). Creates no folders. Never writes through a link: a link at the
  /// target is replaced, not followed. On failure returns false, fills `error`, and leaves the target
  /// as it was.
  static bool Write(const std::filesystem::path& target, std::string_view bytes, bool keepBackup = false,
                    std::string* error = nullptr);

  /// ReadFile with links followed and a cap of `defaultMaxBytes`: none (with `error`) unless Read.
  static std::optional<std::string> ReadAll(const std::filesystem::path& file, std::string* error = nullptr);
  static constexpr std::uintmax_t defaultMaxBytes = 16u << 20;

  /// Keeps a copy of an unreadable file under a new, unused name and returns that name. The file itself
  /// stays where it is until a Write replaces it, so a crash in between never leaves the record missing.
  /// Something that is not a regular file (a link, a pipe) is kept as it is, never read or followed.
  static std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& file,
                                                        std::string* error = nullptr);

  static std::filesystem::path BackupPathFor(const std::filesystem::path& target);
  /// True for the name of a temporary file a Write of `target` makes (or an older version made).
  static bool IsTempNameFor(const std::filesystem::path& target, std::string_view fileName);

  /// Test seam: when set, Write stops after the temporary file is on disk and before the rename,
  /// returning false as if the process had died there.
  static void SimulateCrashBeforeRename(bool on);
};
