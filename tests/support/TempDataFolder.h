// A fresh data folder per test: made with mkdtemp, installed as the game's data folder, removed after.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TempDataFolder {
 public:
  TempDataFolder();
  ~TempDataFolder();
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// Writes `text` to a file below the folder, creating folders on the way.
  void Write(const std::filesystem::path& relative, std::string_view text) const;
  std::string Read(const std::filesystem::path& relative) const;
  bool Exists(const std::filesystem::path& relative) const;
  /// Names of the files directly inside `relative`, sorted.
  std::vector<std::string> List(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path path_;
};
