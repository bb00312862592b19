// The preference store: a few int and string values by key that outlive the game
// ("lastUsedGameMode", "TestDrive", daily-reward days, ...). Kept in "preferences.json" in the data folder;
// every change is written at once, atomically, with the previous copy kept as a backup. A file that is not
// a whole store as the game writes it (a link, a pipe, over 1 MB, nested too deep, `{}`, a bad entry) is
// set aside as damaged and the backup used; only a store read cleanly or written here becomes the backup.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

class PlayerPrefs {
 public:
  static void SetInt(std::string_view key, int value);
  /// The int under `key`, or `defaultValue` when there is none (or the key holds a string).
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetString(std::string_view key, std::string_view value);
  /// The string under `key`, or `defaultValue` when there is none (or the key holds an int).
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Writes the store now; every change already does, so this only matters after a failed write.
  static bool Save();
  /// Forgets the values in memory; the next call reads the file again (a new run, another data folder).
  static void Reload();
  static std::filesystem::path FilePath();
};
