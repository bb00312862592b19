#include "platform/sdk/PlayerPrefs.h"

#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/sdk/AtomicFile.h"
#include "platform/sdk/DataFolder.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"

namespace {
struct Store {
  std::map<std::string, int, std::less<>> ints;
  std::map<std::string, std::string, std::less<>> strings;
  std::uint64_t folderGeneration = 0;  // 0: not loaded
  bool fileDamaged = false;            // the file on disk is unreadable: it must never become the backup
};

Store store;

// Far above what a few keys take; a larger file is damage and is never loaded into memory.
constexpr std::uintmax_t maxFileBytes = 1u << 20;

// Fills `out` with every well-typed entry of a stored text. True only when the text is a whole store as
// the game writes it: an object holding an "ints" object and a "strings" object, every entry of its type.
// Otherwise `why` says what is wrong, and the text counts as damaged even if some entries were read.
bool Parse(const std::string& text, const std::string& source, Store& out, std::string& why) {
  if (!JsonLimits::NestingWithin(text)) {
    why = "nested deeper than " + std::to_string(JsonLimits::maxDepth) + " levels";
    return false;
  }
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    why = doc.is_discarded() ? "not JSON" : "not a JSON object";
    return false;
  }
  bool clean = true;
  auto section = [&](const char* name) -> const nlohmann::json* {
    auto it = doc.find(name);
    if (it != doc.end() && it->is_object()) return &*it;
    why = std::string("no \"") + name + "\" object";
    clean = false;
    return nullptr;
  };
  if (const auto* ints = section("ints")) {
    for (const auto& [key, value] : ints->items()) {
      if (value.is_number_integer() && value.get<long long>() >= std::numeric_limits<int>::min() &&
          value.get<long long>() <= std::numeric_limits<int>::max()) {
        out.ints[key] = value.get<int>();
      } else {
        Log::Error("PlayerPrefs: ignoring int key \"" + key + "\" with a bad value in " + source);
        why = "a bad value under \"" + key + "\"";
        clean = false;
      }
    }
  }
  if (const auto* strings = section("strings")) {
    for (const auto& [key, value] : strings->items()) {
      if (value.is_string()) {
        out.strings[key] = value.get<std::string>();
      } else {
        Log::Error("PlayerPrefs: ignoring string key \"" + key + "\" with a bad value in " + source);
        why = "a bad value under \"" + key + "\"";
        clean = false;
      }
    }
  }
  return clean;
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
  FileText read = AtomicFile::ReadFile(file, maxFileBytes);
  if (read.status == FileReadStatus::Missing) return;  // the first start
  std::string why = read.error;
  Store fromFile;
  if (read && Parse(read.text, file.filename().string(), fromFile, why)) {
    fromFile.folderGeneration = store.folderGeneration;
    store = std::move(fromFile);
    return;
  }

  // Damaged, even if partly readable: keep a copy aside for inspection, then take the backup (only one
  // that reads cleanly) with the file's readable entries over it, as they are newer. The damaged file
  // stays until those values replace it, so a crash in between loses nothing, and it never becomes the
  // backup.
  store.fileDamaged = true;
  std::string error;
  auto aside = AtomicFile::CopyAside(file, &error);
  Log::Error("PlayerPrefs: unreadable preferences file moved aside to " +
             (aside ? aside->filename().string() : std::string("(could not move: ") + error + ")") + ": " + why);
  const auto backup = AtomicFile::BackupPathFor(file);
  Store fromBackup;
  std::string backupWhy;
  if (FileText old = AtomicFile::ReadFile(backup, maxFileBytes);
      old && Parse(old.text, backup.filename().string(), fromBackup, backupWhy)) {
    Log::Error("PlayerPrefs: using the backup " + backup.filename().string());
    store.ints = std::move(fromBackup.ints);
    store.strings = std::move(fromBackup.strings);
  }
  for (const auto& [key, value] : fromFile.ints) {
    store.strings.erase(key);
    store.ints[key] = value;
  }
  for (const auto& [key, value] : fromFile.strings) {
    store.ints.erase(key);
    store.strings[key] = value;
  }
  if (aside) WriteStore();  // a damaged file that could not be copied is not written over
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
