/*
 * Gives a test its own data folder: the constructor creates it and points the game's data folder
 * there, and the destructor clears that override and deletes the files. The override is cleared
 * rather than put back to an earlier value, so keep one instance alive at a time.
 */
#include "TempDataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/sdk/DataFolder.h"
#include "platform/sdk/PlayerPrefs.h"

TempDataFolder::TempDataFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wreckway-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
  DataFolder::SetOverride(path_);
  // Reloading after the override makes the preferences come from the new folder.
  PlayerPrefs::Reload();
}

TempDataFolder::~TempDataFolder() {
  DataFolder::SetOverride({});
  PlayerPrefs::Reload();
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDataFolder::Write(const std::filesystem::path& relative, std::string_view text) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// A missing file reads as an empty string; use Exists to tell the two apart.
std::string TempDataFolder::Read(const std::filesystem::path& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempDataFolder::Exists(const std::filesystem::path& relative) const {
  return std::filesystem::exists(path_ / relative);
}

std::vector<std::string> TempDataFolder::List(const std::filesystem::path& relative) const {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder gives an empty list. Sorting is needed because directory order is
  // unspecified.
  for (const auto& e : std::filesystem::directory_iterator(path_ / relative, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
