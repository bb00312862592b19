// Crash-safe file replacement used for every file the game keeps: the new text goes to a temporary file
// next to the target, is flushed to disk, and only then renamed over the target, so a crash leaves either
// the old file or the new one, never half of one. Optionally the previous copy is kept as a backup.
//
// Side files never carry "json" in their extension: "<name>.tmp", "<name>.bak", "<name>.unreadable-<time>".
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class AtomicFile {
 public:
  /// Replaces `target` with `bytes` atomically. With `keepBackup` an existing target first becomes
  /// BackupPathFor(target). Creates no folders. On failure returns false, fills `error`, and leaves the
  /// target as it was.
  static bool Write(const std::filesystem::path& target, std::string_view bytes, bool keepBackup = false,
                    std::string* error = nullptr);

  /// The whole content of `file`, or none (with `error`) when it cannot be read.
  static std::optional<std::string> ReadAll(const std::filesystem::path& file, std::string* error = nullptr);

  /// Keeps a copy of an unreadable file under a new, unused name and returns that name. The file itself
  /// stays where it is until a Write replaces it, so a crash in between never leaves the record missing.
  static std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& file,
                                                        std::string* error = nullptr);

  static std::filesystem::path TempPathFor(const std::filesystem::path& target);
  static std::filesystem::path BackupPathFor(const std::filesystem::path& target);

  /// Test seam: when set, Write stops after the temporary file is on disk and before the rename,
  /// returning false as if the process had died there.
  static void SimulateCrashBeforeRename(bool on);
};
