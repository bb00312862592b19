// The persistent data folder: saves, preferences and analytics all live below it.
// $XDG_DATA_HOME/wreckway, else ~/.local/share/wreckway; the app's --data-dir overrides it.
#pragma once
#include <cstdint>
#include <filesystem>

class DataFolder {
 public:
  /// The folder in use (not created by this call).
  static std::filesystem::path Path();
  /// The folder in use, created with its parents if missing. Returns false when that fails.
  static bool EnsureExists();
  /// Use `dir` from now on (the app's --data-dir); an empty path goes back to the default.
  static void SetOverride(const std::filesystem::path& dir);
  /// Grows whenever the folder changes, so caches of files below it know to reload.
  static std::uint64_t Generation();
};
