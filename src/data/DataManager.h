// The game's store of saved records: writes a record as indented JSON text under
// <data folder>/DataCache/<base folder>/<name>.json and reads it back, plus a few text and file helpers.
//
// Every save replaces the file atomically and keeps the previous good copy as "<name>.json.bak".
// LoadData reports a file it cannot read to its caller; LoadOrRecover is the load path callers use to
// start anyway: a copy of the bad file is kept aside, the backup (or a fresh record) is used and written
// back over it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/RecordJson.h"

enum class LoadStatus { Missing, Loaded, Unreadable };

template <class T>
struct LoadResult {
  LoadStatus status = LoadStatus::Missing;
  std::optional<T> value;  // set when Loaded
  std::string error;       // why an Unreadable file could not be read
  ReadReport report;       // Loaded: members that kept their defaults

  explicit operator bool() const { return value.has_value(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
};

class DataManager {
 public:
  /// Folder of all saved data, directly under the data folder.
  static inline std::string saveDirectory = "DataCache";

  /// <data folder>/<saveDirectory>/<dir>.
  static std::string GetFullPath(std::string_view dir);
  /// The file of a record: GetFullPath(baseDir)/<fileName>.json; empty for a name that is not IsSafeName.
  static std::filesystem::path RecordPath(std::string_view baseDir, std::string_view fileName);
  static bool FileExists(std::string_view baseDir, std::string_view fileName);
  /// A record name stays inside its folder: not empty, no "/" or NUL, not "." or "..".
  static bool IsSafeName(std::string_view name);

  /// Creates the folders, then replaces the record's file. False, logged, when it cannot be written.
  template <SavedRecord T>
  static bool SaveData(const T& data, std::string_view baseDir, std::string_view fileName) {
    return WriteRecordText(RecordPath(baseDir, fileName), ToJson(data));
  }

  /// Missing when there is no file; Unreadable when it is not JSON or not an object; Loaded otherwise,
  /// with any member of the wrong type left at its default and named in `report` (and logged).
  template <SavedRecord T>
  static LoadResult<T> LoadData(std::string_view baseDir, std::string_view fileName) {
    LoadResult<T> result;
    const auto file = RecordPath(baseDir, fileName);
    auto text = ReadRecordText(file, result.status, result.error);
    if (!text) return result;
    T record{};
    if (!ReadInto(*text, record, result.report, result.error)) {
      result.status = LoadStatus::Unreadable;
      return result;
    }
    LogProblems(file, result.report, "keeps its default");
    result.status = LoadStatus::Loaded;
    result.value = std::move(record);
    return result;
  }

  /// The load path that always lets the game start. None only when the record has no file.
  /// A file that cannot be read is copied aside and logged; then the backup is used if it reads cleanly,
  /// else `fresh`. A file with members of the wrong type is kept aside too, and its readable members are
  /// laid over the backup (or `fresh`). The chosen record is written back so the file exists again.
  template <SavedRecord T>
  static std::optional<T> LoadOrRecover(std::string_view baseDir, std::string_view fileName, const T& fresh) {
    const auto file = RecordPath(baseDir, fileName);
    LoadStatus status;
    std::string error;
    auto text = ReadRecordText(file, status, error);
    if (status == LoadStatus::Missing) return std::nullopt;
    T record{};
    ReadReport report;
    if (text && ReadInto(*text, record, report, error) && report.clean()) return record;

    const bool partlyReadable = text && error.empty();
    const bool keptAside = SetAsideDamaged(file, partlyReadable ? "has members of the wrong type" : error);
    record = fresh;
    const bool fromBackup = ReadBackup(file, record);
    if (partlyReadable) {
      ReadReport again;
      ReadInto(*text, record, again, error);
      LogProblems(file, again, fromBackup ? "takes the backup's value" : "keeps its default");
    }
    LogRecovery(file, fromBackup, partlyReadable);
    // Only once a copy of the damaged file is safe aside may the recovered record replace it. The damaged
    // file stays in place until then, so a crash here leaves the record to be recovered again next time;
    // it never becomes the backup.
    if (keptAside) WriteRecordText(file, ToJson(record), false);
    return record;
  }

  template <class T>
  static std::string ToJson(const T& data) {
    JsonWriter writer;
    record_json::Write(writer, data);
    return writer.text();
  }

  /// A new record from `json`; text that cannot be read gives a new record and a log line.
  template <class T>
  static T FromJson(std::string_view json) {
    T record{};
    ReadReport report;
    std::string error;
    if (!ReadInto(json, record, report, error)) LogError("FromJson: " + error);
    else LogProblems({}, report, "keeps its default");
    return record;
  }

  /// Reads `json` over `record`: members present and well typed replace its values. False (with `error`)
  /// when the text is not JSON or not an object.
  template <class T>
  static bool ReadInto(std::string_view json, T& record, ReadReport& report, std::string& error) {
    auto doc = JsonDocument::Parse(json, &error);
    if (!doc) return false;
    if (!doc->Root().IsObject()) {
      error = "the text is not a JSON object";
      return false;
    }
    record_json::Read(doc->Root(), record, std::string(), report);
    return true;
  }

  template <class T>
  static std::string ListToJson(const std::vector<T>& list) {
    return ToJson(list);
  }

  /// The elements of a JSON array; anything else gives an empty list and a log line.
  template <class T>
  static std::vector<T> JsonToList(std::string_view json) {
    std::vector<T> list;
    std::string error;
    auto doc = JsonDocument::Parse(json, &error);
    if (!doc || !doc->Root().IsArray()) {
      LogError("JsonToList: " + (doc ? std::string("the text is not a JSON array") : error));
      return list;
    }
    ReadReport report;
    record_json::Read(doc->Root(), list, std::string(), report);
    LogProblems({}, report, "keeps its default");
    return list;
  }

  /// The text of GetFullPath(directory)/fileName (the name with its extension), or none.
  static std::optional<std::string> ReadJsonToString(std::string_view directory, std::string_view fileName);
  /// Deletes GetFullPath(directory)/fileName and its backup; a missing file is no error.
  static void DeleteFile(std::string_view directory, std::string_view fileName);
  /// Deletes every file directly inside GetFullPath(directory); sub-folders stay.
  static void DeleteAllFilesInDir(std::string_view directory);
  /// Texts of the files directly inside GetFullPath(directory) whose extension contains "json",
  /// oldest first (birth time where the file system keeps it, else change time).
  static std::vector<std::string> GetJsonStringsFromAllFiles(std::string_view directory);

  /// UTF-8 text -> gzip -> standard Base64.
  static std::string Compressed(std::string_view s);
  /// The reverse; none, logged, when the text is not Base64 of gzip data.
  static std::optional<std::string> Decompressed(std::string_view s);
  /// Two upper-case hex digits per byte.
  static std::string ByteArrayToHex(std::span<const std::uint8_t> bytes);
  /// One byte per pair of hex digits (either case); none, logged, for an odd length or a non-hex digit.
  static std::optional<std::vector<std::uint8_t>> StringToByteArray(std::string_view hex);
  /// The input without any character Unicode counts as white space.
  static std::string RemoveWhitespace(std::string_view input);

 private:
  /// `mayBackUp`: a readable previous file becomes the backup.
  static bool WriteRecordText(const std::filesystem::path& file, const std::string& text, bool mayBackUp = true);
  static std::optional<std::string> ReadRecordText(const std::filesystem::path& file, LoadStatus& status,
                                                   std::string& error);
  static bool SetAsideDamaged(const std::filesystem::path& file, const std::string& why);
  template <class T>
  static bool ReadBackup(const std::filesystem::path& file, T& record) {
    LoadStatus status;
    std::string error;
    auto text = ReadRecordText(BackupOf(file), status, error);
    if (!text) return false;
    T candidate = record;
    ReadReport report;
    if (!ReadInto(*text, candidate, report, error) || !report.clean()) return false;
    record = std::move(candidate);
    return true;
  }
  static std::filesystem::path BackupOf(const std::filesystem::path& file);
  static void LogProblems(const std::filesystem::path& file, const ReadReport& report, std::string_view outcome);
  static void LogRecovery(const std::filesystem::path& file, bool fromBackup, bool partlyReadable);
  static void LogError(const std::string& text);
};
