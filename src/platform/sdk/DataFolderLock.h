// One game per data folder: a lock file in the folder, held for the whole run, so that a second copy of
// the game started on the same folder knows at once instead of racing the first one's saves. The kernel
// drops the lock when its holder ends in any way (a crash, kill -9), so a stale lock file never blocks.
#pragma once
#include <filesystem>

class DataFolderLock {
 public:
  enum class Result {
    Held,         ///< this process holds the lock (holding it already counts)
    Busy,         ///< another running process holds it
    Unavailable,  ///< no lock can be had there (no folder, an odd lock file, no locking): logged
  };

  /// Takes the lock on DataFolder::Path(), creating the folder if missing, for the rest of the run (or
  /// until Release). A lock held on another folder is released first. On Busy, `holder` gets the process
  /// id the holder wrote into the lock file (0 when none could be read).
  static Result Acquire(long* holder = nullptr);
  static void Release();
  static bool held();
  /// The lock file of the folder in use.
  static std::filesystem::path FilePath();
};
