#include "platform/sdk/PlayerPrefs.h"

#include <unistd.h>

#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/sdk/AtomicFile.h"
#include "platform/sdk/DataFolder.h"
#include "platform/core/Log.h"

namespace {
struct Store {
  std::map<std::string, int, std::less<>> ints;
  std::map<std::string, std::string, std::less<>> strings;
  std::uint64_t folderGeneration = 0;  // 0: not loaded
  bool fileDamaged = false;            // the file on disk is unreadable: it must never become the backup
};

Store store;

// Fills `out` from a stored text; false when the text is not a store at all. Single bad entries are
// skipped with a log line and the rest is kept.
bool Parse(const std::string& text, const std::string& source, Store& out) {
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  if (auto it = doc.find("ints"); it != doc.end() && it->is_object()) {
    for (const auto& [key, value] : it->items()) {
      if (value.is_number_integer() && value.get<long long>() >= std::numeric_limits<int>::min() &&
          value.get<long long>() <= std::numeric_limits<int>::max())
        out.ints[key] = value.get<int>();
      else
        Log::Error("PlayerPrefs: ignoring int key \"" + key + "\" with a bad value in " + source);
    }
  }
  if (auto it = doc.find("strings"); it != doc.end() && it->is_object()) {
    for (const auto& [key, value] : it->items()) {
      if (value.is_string())
        out.strings[key] = value.get<std::string>();
      else
        Log::Error("PlayerPrefs: ignoring string key \"" + key + "\" with a bad value in " + source);
    }
  }
  return true;
}

std::string Serialise(const Store& s) {
  nlohmann::ordered_json doc;
  doc["ints"] = nlohmann::ordered_json::object();
  doc["strings"] = nlohmann::ordered_json::object();
  for (const auto& [k, v] : s.ints) doc["ints"][k] = v;
  for (const auto& [k, v] : s.strings) doc["strings"][k] = v;
  // Replace, not throw, on invalid UTF-8 in a stored string.
  return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool WriteStore() {
  if (!DataFolder::EnsureExists()) return false;
  std::string error;
  if (!AtomicFile::Write(PlayerPrefs::FilePath(), Serialise(store), !store.fileDamaged, &error)) {
    Log::Error("PlayerPrefs: cannot save preferences: " + error);
    return false;
  }
  store.fileDamaged = false;
  return true;
}

void EnsureLoaded() {
  if (store.folderGeneration == DataFolder::Generation()) return;
  store = Store{};
  store.folderGeneration = DataFolder::Generation();
  const auto file = PlayerPrefs::FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string error;
  auto text = AtomicFile::ReadAll(file, &error);
  if (text && Parse(*text, file.filename().string(), store)) return;

  // Unreadable: keep a copy aside for inspection, then fall back on the backup or an empty store. The
  // damaged file stays until the backup's values replace it, so a crash in between loses nothing.
  store.ints.clear();
  store.strings.clear();
  store.fileDamaged = true;
  auto aside = AtomicFile::CopyAside(file, &error);
  Log::Error("PlayerPrefs: unreadable preferences file moved aside to " +
                 (aside ? aside->filename().string() : std::string("(could not move: ") + error + ")"));
  const auto backup = AtomicFile::BackupPathFor(file);
  if (auto old = AtomicFile::ReadAll(backup); old && Parse(*old, backup.filename().string(), store)) {
    Log::Error("PlayerPrefs: using the backup " + backup.filename().string());
    if (aside) WriteStore();  // a damaged file that could not be copied is not written over
  } else if (aside) {
    ::unlink(file.c_str());
    store.fileDamaged = false;
  }
}

void Changed() { WriteStore(); }
}  // namespace

std::filesystem::path PlayerPrefs::FilePath() { return DataFolder::Path() / "preferences.json"; }

void PlayerPrefs::SetInt(std::string_view key, int value) {
  EnsureLoaded();
  auto it = store.ints.find(key);
  const bool hadString = store.strings.erase(std::string(key)) > 0;
  if (it != store.ints.end() && it->second == value && !hadString) return;
  store.ints[std::string(key)] = value;
  Changed();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  EnsureLoaded();
  auto it = store.ints.find(key);
  return it == store.ints.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  EnsureLoaded();
  auto it = store.strings.find(key);
  const bool hadInt = store.ints.erase(std::string(key)) > 0;
  if (it != store.strings.end() && it->second == value && !hadInt) return;
  store.strings[std::string(key)] = std::string(value);
  Changed();
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  EnsureLoaded();
  auto it = store.strings.find(key);
  return it == store.strings.end() ? std::string(defaultValue) : it->second;
}

bool PlayerPrefs::HasKey(std::string_view key) {
  EnsureLoaded();
  return store.ints.find(key) != store.ints.end() || store.strings.find(key) != store.strings.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  EnsureLoaded();
  const std::string k(key);
  if (store.ints.erase(k) + store.strings.erase(k) > 0) Changed();
}

void PlayerPrefs::DeleteAll() {
  EnsureLoaded();
  if (store.ints.empty() && store.strings.empty()) return;
  store.ints.clear();
  store.strings.clear();
  Changed();
}

bool PlayerPrefs::Save() {
  EnsureLoaded();
  return WriteStore();
}

void PlayerPrefs::Reload() { store.folderGeneration = 0; }
