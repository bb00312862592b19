// The game's store of saved records: writes a record as indented JSON text under
// <data folder>/DataCache/<base folder>/<name>.json and reads it back, plus a few text and file helpers.
//
// Every save replaces the file atomically and keeps the previous good copy as "<name>.json.bak": only a
// file that reads cleanly as the record ever becomes the backup. Files are read only when they are
// regular files (never through a link, never a pipe or a device) of at most maxRecordBytes.
// LoadData reports a file it cannot read to its caller; LoadOrRecover is the load path callers use to
// start anyway: a copy of the bad file is kept aside, the backup (or a fresh record) is used and written
// back over it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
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
  /// No record comes near this; a file that does is damage, never loaded into memory.
  static constexpr std::uintmax_t maxRecordBytes = 16u << 20;

  /// The file of a record: GetFullPath(baseDir)/<fileName>.json; empty unless IsSafeFolder(baseDir) and
  /// IsSafeName(fileName).
  static std::filesystem::path RecordPath(std::string_view baseDir, std::string_view fileName);
  /// Something is stored under the record's name: its file, or something odd in its place (a link, a
  /// folder) that LoadOrRecover reports and recovers from.
  static bool FileExists(std::string_view baseDir, std::string_view fileName);
  /// A record name stays inside its folder: not empty, no "/" or NUL, not "." or "..".
  static bool IsSafeName(std::string_view name);
  /// A folder of records stays inside the save folder: relative, no ".." among its parts, no NUL.
  static bool IsSafeFolder(std::string_view dir);

  /// Creates the folders, then replaces the record's file. False, logged, when it cannot be written or
  /// its folder or name would lead out of the save folder.
  template <SavedRecord T>
  static bool SaveData(const T& data, std::string_view baseDir, std::string_view fileName) {
    const auto file = RecordPath(baseDir, fileName);
    if (file.empty()) return RefuseName("save", baseDir, fileName);
    return WriteRecordText(file, ToJson(data), ReadsCleanly<T>(file));
  }

  /// Missing when there is no file; Unreadable when it is not a regular file, too large, not JSON, nested
  /// too deep, not an object or an object with none of the record's members; Loaded otherwise, with any
  /// member of the wrong type left at its default and named in `report` (and logged).
  template <SavedRecord T>
  static LoadResult<T> LoadData(std::string_view baseDir, std::string_view fileName) {
    LoadResult<T> result;
    const auto file = RecordPath(baseDir, fileName);
    auto text = ReadRecordText(file, result.status, result.error);
    if (!text) return result;
    T record{};
    if (!ReadStored(*text, record, result.report, result.error)) {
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
    if (text && ReadStored(*text, record, report, error) && report.clean()) return record;

    const bool partlyReadable = text && error.empty();
    const bool keptAside = SetAsideDamaged(file, partlyReadable ? "has members of the wrong type" : error);
    record = fresh;
    const bool fromBackup = ReadBackup(file, record);
    if (partlyReadable) {
      ReadReport again;
      ReadStored(*text, record, again, error);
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
  /// When a file came to be, in nanoseconds, for the listing's order: the file system's birth time (else
  /// its change time) unless a test sets another look-up; null goes back to the file system's.
  static void SetCreationTimeLookup(std::function<long long(const std::filesystem::path&)> lookup);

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
  /// ReadInto for a stored record, which must also hold at least one of the record's members: `{}` is no
  /// saved record and must not pass for a fresh one.
  template <SavedRecord T>
  static bool ReadStored(std::string_view json, T& record, ReadReport& report, std::string& error) {
    auto doc = JsonDocument::Parse(json, &error);
    if (!doc) return false;
    const JsonNode root = doc->Root();
    if (!root.IsObject()) {
      error = "the text is not a JSON object";
      return false;
    }
    const bool anyMember =
        std::apply([&](const auto&... field) { return (!root.Member(field.name).IsMissing() || ...); }, T::Fields());
    if (!anyMember) {
      error = "the object holds none of the record's members";
      return false;
    }
    record_json::Read(root, record, std::string(), report);
    return true;
  }
  /// The file is a regular file that reads as a T with no problem at all: only such a file (or one we
  /// write) may become the backup.
  template <SavedRecord T>
  static bool ReadsCleanly(const std::filesystem::path& file) {
    T record{};
    return ReadCleanInto(file, record);
  }
  /// Reads `file` over a copy of `record`; only when it reads cleanly does `record` take the result.
  template <SavedRecord T>
  static bool ReadCleanInto(const std::filesystem::path& file, T& record) {
    LoadStatus status;
    std::string error;
    auto text = ReadRecordText(file, status, error);
    if (!text) return false;
    T candidate = record;
    ReadReport report;
    if (!ReadStored(*text, candidate, report, error) || !report.clean()) return false;
    record = std::move(candidate);
    return true;
  }
  /// Logs why a folder or record name is refused; false.
  static bool RefuseName(std::string_view what, std::string_view baseDir, std::string_view fileName);
  /// `keepBackup`: the previous file becomes the backup.
  static bool WriteRecordText(const std::filesystem::path& file, const std::string& text, bool keepBackup);
  static std::optional<std::string> ReadRecordText(const std::filesystem::path& file, LoadStatus& status,
                                                   std::string& error);
  static bool SetAsideDamaged(const std::filesystem::path& file, const std::string& why);
  template <SavedRecord T>
  static bool ReadBackup(const std::filesystem::path& file, T& record) {
    return ReadCleanInto(BackupOf(file), record);
  }
  static std::filesystem::path BackupOf(const std::filesystem::path& file);
  static void LogProblems(const std::filesystem::path& file, const ReadReport& report, std::string_view outcome);
  static void LogRecovery(const std::filesystem::path& file, bool fromBackup, bool partlyReadable);
  static void LogError(const std::string& text);
};
