/*
 * Maps folder and record names to paths under the save folder, moves record text to and from disk
 * through AtomicFile, and converts between bytes and text. Folder and file names are checked
 * before a path is used: RecordPath answers a refused name with an empty path, which the record
 * functions test for, while the functions taking a directory log the refusal and stop. Reads have
 * a size limit, and failures are reported through LogError and the return value instead of being
 * thrown on purpose.
 */
#include "data/DataManager.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "data/Utf8.h"
#include "platform/sdk/AtomicFile.h"
#include "platform/sdk/DataFolder.h"
#include "platform/sdk/Gzip.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {
std::string Name(const fs::path& file) { return file.empty() ? std::string("text") : file.filename().string(); }

// Birth time where the file system records it, else the change time; nanoseconds.
long long FileSystemCreationTime(const fs::path& file) {
  struct statx sx {};
  if (statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME | STATX_CTIME, &sx) == 0) {
    // Asking for the birth time does not guarantee it: stx_mask says which fields the file system
    // really filled in.
    const auto& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
  }
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) return static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  // Both calls follow links, so a dangling link ends up here with 0 and sorts before files with a
  // real time.
  return 0;
}

// Holds the replaceable lookup in a function-local static, built on first use. While it is empty,
// CreationTime asks the file system.
std::function<long long(const fs::path&)>& CreationTimeLookup() {
  static std::function<long long(const fs::path&)> lookup;
  return lookup;
}

long long CreationTime(const fs::path& file) {
  return CreationTimeLookup() ? CreationTimeLookup()(file) : FileSystemCreationTime(file);
}

constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four 6-bit symbols, so "Man" becomes "TWFu".
// The casts to unsigned char matter: a negative char would spread its sign bits over the other
// bytes.
std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += base64Alphabet[(v >> 18) & 63];
    out += base64Alphabet[(v >> 12) & 63];
    out += base64Alphabet[(v >> 6) & 63];
    out += base64Alphabet[v & 63];
  }
  // One or two bytes are left over. The missing ones count as zero bits and "=" fills the group to
  // four symbols: "M" gives "TQ==" and "Ma" gives "TWE=".
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += base64Alphabet[(v >> 18) & 63];
    out += base64Alphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? base64Alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Standard alphabet with padding; white space between characters is skipped.
std::optional<std::string> Base64Decode(std::string_view text) {
  std::string out;
  unsigned buffer = 0;
  int bits = 0, padding = 0, symbols = 0;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      ++symbols;
      continue;
    }
    if (padding > 0) return std::nullopt;  // data after padding
    // The length of 64 leaves out the array's terminating zero, so a zero character in the text is
    // refused and not taken for symbol 64.
    const char* p = std::char_traits<char>::find(base64Alphabet, 64, c);
    if (!p) return std::nullopt;
    buffer = (buffer << 6) | static_cast<unsigned>(p - base64Alphabet);
    bits += 6;
    ++symbols;
    // Each symbol adds six bits, and a byte is taken from the top as soon as eight are waiting.
    // For "TWE=": T and W make 12 bits, giving "M" with 4 left; E makes 10, giving "a" with 2
    // left, which are dropped. Older bits stay in the buffer, so the mask is needed.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  // Padding counts as symbols, so text without its "=" is refused, as is "A===" with three of
  // them. Empty text passes and decodes to an empty string.
  if (symbols % 4 != 0 || padding > 2) return std::nullopt;
  return out;
}

constexpr std::size_t maxDecompressedBytes = 64u << 20;  // a guard against a bomb, far above any save
}  // namespace

// Does no checking itself. Joining an absolute path would replace the whole left side, which is
// one reason IsSafeFolder refuses a leading "/"; callers must check `dir` first.
std::string DataManager::GetFullPath(std::string_view dir) {
  return (DataFolder::Path() / saveDirectory / fs::path(dir)).string();
}

fs::path DataManager::RecordPath(std::string_view baseDir, std::string_view fileName) {
  if (!IsSafeFolder(baseDir) || !IsSafeName(fileName)) return {};  // saves refuse it, loads find nothing
  // The extension is appended as text, not set with replace_extension, so a name with a dot stays
  // whole: "a.b" becomes "a.b.json".
  return fs::path(GetFullPath(baseDir)) / (std::string(fileName) + ".json");
}

// A zero character is refused because system calls take C strings and would cut the name short
// there.
bool DataManager::IsSafeName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool DataManager::IsSafeFolder(std::string_view dir) {
  if (dir.find('\0') != std::string_view::npos || (!dir.empty() && dir.front() == '/')) return false;
  // Walks the parts between slashes and compares each one whole. In "a/../b" the second part runs
  // from 2 to 4 and is refused, while "a..b" is a single part and passes. An empty folder passes
  // too and means the save folder itself.
  for (std::size_t start = 0; start <= dir.size();) {
    const std::size_t end = std::min(dir.find('/', start), dir.size());
    if (dir.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// The result is always false; the callers here ignore it and return their own empty value.
bool DataManager::RefuseName(std::string_view what, std::string_view baseDir, std::string_view fileName) {
  LogError("DataManager: refusing to " + std::string(what) + " \"" + std::string(baseDir) + "\" / \"" +
           std::string(fileName) + "\": a record's folder and name stay inside the save folder (no absolute path, " +
           "no \"..\", no \"/\" in a name)");
  return false;
}

bool DataManager::FileExists(std::string_view baseDir, std::string_view fileName) {
  const auto file = RecordPath(baseDir, fileName);
  struct stat st {};
  // lstat looks at the entry itself, so a dangling link or a folder in the record's place counts
  // as existing.
  return !file.empty() && ::lstat(file.c_str(), &st) == 0;
}

fs::path DataManager::BackupOf(const fs::path& file) { return AtomicFile::BackupPathFor(file); }

bool DataManager::WriteRecordText(const fs::path& file, const std::string& text, bool keepBackup) {
  if (file.empty()) {
    LogError("DataManager: refusing to save a record whose name leaves its folder");
    return false;
  }
  std::error_code ec;
  // Makes the folder for its first record; one that is already there is not an error.
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    LogError("DataManager: cannot create " + file.parent_path().string() + ": " + ec.message());
    return false;
  }
  std::string error;
  if (!AtomicFile::Write(file, text, keepBackup, &error)) {
    LogError("DataManager: cannot save " + Name(file) + ": " + error);
    return false;
  }
  return true;
}

// `status` is set on every path, but `error` is written only for Unreadable, so callers should
// read it only then.
std::optional<std::string> DataManager::ReadRecordText(const fs::path& file, LoadStatus& status, std::string& error) {
  if (file.empty()) {
    status = LoadStatus::Missing;
    return std::nullopt;
  }
  // Anything in the record's place that is not a regular file of a record's size (a link, a folder, a
  // pipe, a device, a huge file) is damage: never followed, never waited on, never loaded.
  FileText read = AtomicFile::ReadFile(file, maxRecordBytes);
  // Tested before the general failure so that an absent record is reported as Missing and not as
  // damage.
  if (read.status == FileReadStatus::Missing) {
    status = LoadStatus::Missing;
    return std::nullopt;
  }
  if (!read) {
    error = read.error;
    status = LoadStatus::Unreadable;
    return std::nullopt;
  }
  status = LoadStatus::Loaded;
  return std::move(read.text);
}

// The result tells the caller whether a copy of the damaged file now exists.
bool DataManager::SetAsideDamaged(const fs::path& file, const std::string& why) {
  std::string error;
  auto aside = AtomicFile::CopyAside(file, &error);
  if (aside)
    LogError("DataManager: " + Name(file) + " is damaged (" + why + "), kept aside as " + aside->filename().string());
  else
    LogError("DataManager: " + Name(file) + " is damaged (" + why + ") and could not be kept aside, left as it is: " +
             error);
  return aside.has_value();
}

// `outcome` finishes the sentence: "keeps its default" would log "...; the member keeps its
// default".
void DataManager::LogProblems(const fs::path& file, const ReadReport& report, std::string_view outcome) {
  for (const auto& problem : report.problems)
    LogError("DataManager: in " + Name(file) + ", " + problem + "; the member " + std::string(outcome));
}

void DataManager::LogRecovery(const fs::path& file, bool fromBackup, bool partlyReadable) {
  if (fromBackup)
    LogError("DataManager: " + Name(file) + " restored from its backup" +
             (partlyReadable ? std::string(" and its readable members") : std::string()));
  else
    LogError("DataManager: " + Name(file) + (partlyReadable ? " keeps its readable members, no backup to complete it"
                                                            : " starts from a fresh record, no usable backup"));
}

void DataManager::LogError(const std::string& text) { Log::Error(text); }

// Unlike RecordPath, this takes the file name with its extension. An absent file gives nothing
// without a log line; other failures are logged.
std::optional<std::string> DataManager::ReadJsonToString(std::string_view directory, std::string_view fileName) {
  if (!IsSafeFolder(directory) || !IsSafeName(fileName)) {
    RefuseName("read", directory, fileName);
    return std::nullopt;
  }
  const fs::path file = fs::path(GetFullPath(directory)) / fs::path(fileName);
  FileText read = AtomicFile::ReadFile(file, maxRecordBytes);
  if (read.status == FileReadStatus::Missing) return std::nullopt;
  if (!read) {
    LogError("DataManager: " + Name(file) + " is not read: " + read.error);
    return std::nullopt;
  }
  return std::move(read.text);
}

void DataManager::DeleteFile(std::string_view directory, std::string_view fileName) {
  if (!IsSafeFolder(directory) || !IsSafeName(fileName)) {
    RefuseName("delete", directory, fileName);
    return;
  }
  const fs::path file = fs::path(GetFullPath(directory)) / fs::path(fileName);
  std::error_code ec;
  // Removing a file that does not exist sets no error, so deleting a record twice logs nothing.
  fs::remove(file, ec);
  if (ec) LogError("DataManager: cannot delete " + Name(file) + ": " + ec.message());
  // A deleted record must not come back from its backup.
  fs::remove(AtomicFile::BackupPathFor(file), ec);
}

void DataManager::DeleteAllFilesInDir(std::string_view directory) {
  if (!IsSafeFolder(directory)) {
    RefuseName("empty", directory, "*");
    return;
  }
  std::error_code ec;
  // With the error code given, a folder that cannot be opened makes an empty loop instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(GetFullPath(directory), ec)) {
    std::error_code fileEc;
    // is_regular_file follows links, so is_symlink is needed to catch links to folders and
    // dangling ones. Removing a link leaves its target alone, and subfolders stay.
    if (entry.is_regular_file(fileEc) || entry.is_symlink(fileEc)) fs::remove(entry.path(), fileEc);
    if (fileEc) LogError("DataManager: cannot delete " + Name(entry.path()) + ": " + fileEc.message());
  }
}

// An empty function brings back the file system's own times.
void DataManager::SetCreationTimeLookup(std::function<long long(const std::filesystem::path&)> lookup) {
  CreationTimeLookup() = std::move(lookup);
}

std::vector<std::string> DataManager::GetJsonStringsFromAllFiles(std::string_view directory) {
  std::error_code ec;
  // Only the common save folder is created; a missing subfolder simply lists nothing.
  fs::create_directories(DataFolder::Path() / saveDirectory, ec);
  if (!IsSafeFolder(directory)) {
    RefuseName("list", directory, "*");
    return {};
  }
  struct Found {
    long long created;
    std::string name;
  };
  std::vector<Found> files;
  for (const auto& entry : fs::directory_iterator(GetFullPath(directory), ec)) {
    // Folders are passed over; a link or a pipe named like a record is left to the reader to refuse.
    std::error_code fileEc;
    if (entry.symlink_status(fileEc).type() == fs::file_type::directory) continue;
    const std::string name = entry.path().filename().string();
    const auto dot = name.rfind('.');
    // Only the text from the last dot on is searched: "car.json" is taken, "car.json.bak" is not,
    // and a longer ending such as ".json5" is taken as well.
    if (dot == std::string::npos || name.find("json", dot) == std::string::npos) continue;
    // The time is fetched once per file and stored, so the sort compares fixed values even if a
    // file changes meanwhile.
    files.push_back({CreationTime(entry.path()), name});
  }
  // Oldest first. The name settles equal times, since directory order is unspecified and the
  // result would otherwise vary.
  std::sort(files.begin(), files.end(), [](const Found& a, const Found& b) {
    return a.created != b.created ? a.created < b.created : a.name < b.name;
  });
  std::vector<std::string> texts;
  // Files that cannot be read are left out, so there may be fewer texts than files, and a text's
  // position does not identify its file.
  for (const auto& f : files)
    if (auto text = ReadJsonToString(directory, f.name)) texts.push_back(std::move(*text));
  return texts;
}

// An empty result means failure: gzip data has a header, so even empty input packs to some text.
std::string DataManager::Compressed(std::string_view s) {
  const std::optional<std::string> packed = Gzip::Compress(s);
  if (!packed) {
    LogError("DataManager: Compressed failed");
    return {};
  }
  return Base64Encode(*packed);
}

// Undoes Compressed in reverse order, Base64 first and then gzip. The size limit applies to the
// unpacked data, because a small input can expand enormously.
std::optional<std::string> DataManager::Decompressed(std::string_view s) {
  auto bytes = Base64Decode(s);
  if (!bytes) {
    LogError("DataManager: Decompressed: the text is not Base64");
    return std::nullopt;
  }
  const std::optional<std::string> out = Gzip::Decompress(*bytes, maxDecompressedBytes);
  if (!out) {
    LogError("DataManager: Decompressed: the data is not complete gzip");
    return std::nullopt;
  }
  return Utf8::Sanitized(*out);
}

std::string DataManager::ByteArrayToHex(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // The high half of the byte comes first: 0xAF gives index 10, "A", then index 15, "F".
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Accepts both letter cases. One bad digit refuses the whole text, while empty text gives an empty
// array, not a failure.
std::optional<std::vector<std::uint8_t>> DataManager::StringToByteArray(std::string_view hex) {
  if (hex.size() % 2 != 0) {
    LogError("DataManager: StringToByteArray: odd number of hex digits (" + std::to_string(hex.size()) + ")");
    return std::nullopt;
  }
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<std::uint8_t> bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      // Positions count from 0, and the first bad digit of the pair is the one reported.
      LogError("DataManager: StringToByteArray: not a hex digit at position " + std::to_string(hi < 0 ? i : i + 1));
      return std::nullopt;
    }
    // For "1F", 1 * 16 + 15 gives 31; two valid digits reach at most 255, so the cast loses
    // nothing.
    bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return bytes;
}

std::string DataManager::RemoveWhitespace(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size();) {
    const auto [codePoint, length] = Utf8::Decode(input, i);
    // Stepping one byte is what moves the loop on here, as adding a length of 0 would repeat it
    // for ever.
    if (length == 0) {  // not UTF-8: kept as it is
      out += input[i++];
      continue;
    }
    if (!Utf8::IsWhiteSpace(codePoint)) out.append(input.substr(i, length));
    // Advances by the whole character, so a multi-byte one is kept or dropped as a unit.
    i += length;
  }
  return out;
}
