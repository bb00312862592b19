/*
 * Keeps one table of translated texts for the whole process and answers lookups from it. The CSV
 * and JSON loaders each build a fresh table on the side and hand it to Install only once it is
 * complete, so a failed load changes nothing. Lookups and language switches first go through
 * EnsureLoaded, which fetches the game's own table on first use. The version number is carried
 * from table to table, so that it keeps growing and text on screen can tell that it is stale.
 */
#include "platform/sdk/Localization.h"

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/sdk/AtomicFile.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace {
struct Table {
  std::vector<std::string> languages;
  // Each row has exactly one cell per language, in the order of `languages`; the loaders pad short
  // rows with empty cells. The transparent comparator lets Get search by string_view without
  // building a string.
  std::map<std::string, std::vector<std::string>, std::less<>> rows;  // term -> text per language
  std::size_t current = 0;
  bool loaded = false;
  // Terms already logged as missing. The set belongs to the table, so a newly loaded one reports
  // its own gaps again.
  std::set<std::string, std::less<>> reportedMissing;
  std::uint64_t version = 1;
};

Table table;

// Spreadsheet programs often put a UTF-8 byte order mark in front; left in place it would become
// part of the first CSV header cell or stand before the JSON text.
std::string_view StripBom(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// RFC 4180 records: quoted fields may hold commas, doubled quotes and line breaks.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& records, std::string& error) {
  std::vector<std::string> record;
  std::string field;
  // `fieldStarted` tells an empty quoted field from no field at all, and lets a quote open quoting
  // only at the start of a field: in ab"c the quote is an ordinary character.
  bool quoted = false, fieldStarted = false;
  int line = 1;
  auto endField = [&] {
    record.push_back(std::move(field));
    field.clear();
    fieldStarted = false;
  };
  auto endRecord = [&] {
    endField();
    // A line with nothing on it gives one empty field and is dropped. Every stored record
    // therefore has at least one cell, which lets LoadCsv read rec[0] unchecked.
    const bool blank = record.size() == 1 && record[0].empty();
    if (!blank) records.push_back(std::move(record));
    record.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        // Inside quotes, two quotes in a row stand for one, so "a ""b""" gives a "b"; the extra
        // step skips the second.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == '"' && !fieldStarted) {
      quoted = true;
      fieldStarted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\r') {
      // part of a line break
    } else if (c == '\n') {
      endRecord();
      ++line;
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) {
    error = "unterminated quote, line " + std::to_string(line);
    return false;
  }
  // The last record may lack a line break. After a final line break nothing is pending, so no
  // extra record is made.
  if (fieldStarted || !field.empty() || !record.empty()) endRecord();
  return true;
}

// Swaps in a complete table and keeps the player's language by name, since its column may have
// moved. With German chosen, going from English,German to English,French,German changes the index
// from 1 to 2; a language that is gone falls back to index 0.
void Install(Table&& fresh) {
  const std::string previous = table.loaded && table.current < table.languages.size()
                                   ? table.languages[table.current]
                                   : std::string();
  // Taken from the old table before the move, because a fresh one starts at 1 again and would look
  // unchanged to whoever compares versions.
  const std::uint64_t version = table.version + 1;
  table = std::move(fresh);
  table.loaded = true;
  table.version = version;
  table.current = 0;
  for (std::size_t i = 0; i < table.languages.size(); ++i)
    if (table.languages[i] == previous) table.current = i;
}

bool Fail(std::string_view source, const std::string& why) {
  Log::Error("Localization: cannot read " + std::string(source) + ": " + why);
  return false;
}
}  // namespace

bool Localization::LoadCsv(std::string_view text, std::string_view sourceName) {
  std::vector<std::vector<std::string>> records;
  std::string error;
  if (!ParseCsv(StripBom(text), records, error)) return Fail(sourceName, error);
  // The first header cell names the term column and is ignored, so at least two cells are needed
  // to have one language.
  if (records.empty() || records[0].size() < 2) return Fail(sourceName, "no header with a language column");
  Table fresh;
  fresh.languages.assign(records[0].begin() + 1, records[0].end());
  for (std::size_t r = 1; r < records.size(); ++r) {
    auto& rec = records[r];
    if (rec[0].empty()) continue;
    if (rec.size() > fresh.languages.size() + 1)
      Log::Warning("Localization: row \"" + rec[0] + "\" of " + std::string(sourceName) +
                       " has more cells than languages");
    std::vector<std::string> texts(fresh.languages.size());
    // Stops at the shorter of the two: missing cells stay empty and surplus ones are dropped.
    for (std::size_t l = 0; l < texts.size() && l + 1 < rec.size(); ++l) texts[l] = std::move(rec[l + 1]);
    if (!fresh.rows.emplace(rec[0], std::move(texts)).second)
      Log::Warning("Localization: term \"" + rec[0] + "\" repeated in " + std::string(sourceName) +
                       ", the first row is used");
  }
  Install(std::move(fresh));
  return true;
}

bool Localization::LoadJson(std::string_view text, std::string_view sourceName) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  const auto doc = nlohmann::json::parse(StripBom(text), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return Fail(sourceName, "not a JSON object");
  const auto langs = doc.find("languages");
  const auto terms = doc.find("terms");
  if (langs == doc.end() || !langs->is_array() || langs->empty())
    return Fail(sourceName, "\"languages\" must be a list of names");
  if (terms == doc.end() || !terms->is_object()) return Fail(sourceName, "\"terms\" must be an object");
  Table fresh;
  for (const auto& l : *langs) {
    if (!l.is_string()) return Fail(sourceName, "a language name is not a string");
    fresh.languages.push_back(l.get<std::string>());
  }
  for (const auto& [term, texts] : terms->items()) {
    std::vector<std::string> row(fresh.languages.size());
    if (!texts.is_object()) {
      Log::Warning("Localization: term \"" + term + "\" of " + std::string(sourceName) + " is not an object");
      continue;
    }
    // Cells follow the order of "languages", not the order within the term. A language that is
    // absent or not a string leaves an empty cell, which Get fills from the first language.
    for (std::size_t l = 0; l < row.size(); ++l)
      if (auto it = texts.find(fresh.languages[l]); it != texts.end() && it->is_string()) row[l] = it->get<std::string>();
    fresh.rows.emplace(term, std::move(row));
  }
  Install(std::move(fresh));
  return true;
}

bool Localization::LoadFile(const std::filesystem::path& file) {
  std::string error;
  const auto text = AtomicFile::ReadAll(file, &error);
  if (!text) return Fail(file.filename().string(), error);
  // Any extension other than exactly ".json" is read as CSV.
  if (file.extension() == ".json") return LoadJson(*text, file.filename().string());
  return LoadCsv(*text, file.filename().string());
}

void Localization::EnsureLoaded() {
  if (table.loaded) return;
  const std::filesystem::path& assets = Assets::Root();
  std::error_code ec;
  // The CSV comes first; if it exists but cannot be read, the JSON still gets its turn.
  for (const char* name : {"localization.csv", "localization.json"}) {
    if (std::filesystem::exists(assets / name, ec) && LoadFile(assets / name)) {
      // Start in the player's own language when the table has it.
      const std::string system = SystemLanguage();
      for (std::size_t i = 0; i < table.languages.size(); ++i)
        if (table.languages[i] == system) table.current = i;
      return;
    }
  }
  // Nothing usable: run on an empty table (terms show as themselves), and do not retry every lookup.
  Log::Error("Localization: no table found in the assets, texts show their terms");
  table.loaded = true;
}

void Localization::Clear() {
  // Clear leaves `loaded` false, so the next lookup loads the game's own table again, yet the
  // version still moves forward.
  const std::uint64_t version = table.version + 1;
  table = Table{};
  table.version = version;
}

const std::vector<std::string>& Localization::Languages() {
  EnsureLoaded();
  return table.languages;
}

const std::string& Localization::CurrentLanguage() {
  static const std::string none;
  EnsureLoaded();
  return table.current < table.languages.size() ? table.languages[table.current] : none;
}

bool Localization::SetCurrentLanguage(std::string_view language) {
  EnsureLoaded();
  for (std::size_t i = 0; i < table.languages.size(); ++i) {
    if (table.languages[i] == language) {
      // Choosing the language already in use succeeds without moving the version, which spares
      // widgets a needless refresh.
      if (table.current != i) {
        table.current = i;
        ++table.version;
      }
      return true;
    }
  }
  Log::Error("Localization: unknown language \"" + std::string(language) + "\"");
  return false;
}

// Tries the current language, then the first one, then the term itself. A row whose usable cells
// are both empty is also logged as missing, although HasTerm says true for it.
std::string Localization::Get(std::string_view term) {
  EnsureLoaded();
  const auto it = table.rows.find(term);
  if (it != table.rows.end()) {
    const auto& texts = it->second;
    if (table.current < texts.size() && !texts[table.current].empty()) return texts[table.current];
    if (!texts.empty() && !texts[0].empty()) return texts[0];
  }
  if (table.reportedMissing.insert(std::string(term)).second)
    Log::Warning("Localization: missing term \"" + std::string(term) + "\"");
  return std::string(term);
}

bool Localization::HasTerm(std::string_view term) {
  EnsureLoaded();
  return table.rows.find(term) != table.rows.end();
}

std::uint64_t Localization::Version() { return table.version; }

std::string Localization::SystemLanguage() {
  // POSIX locale order: LC_ALL, then LC_MESSAGES, then LANG; "de_DE.UTF-8" -> "de".
  std::string code;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) {
      code = v;
      break;
    }
  }
  // With no separator the whole value is kept. Values such as "C" match no name below and end up
  // as English.
  code = code.substr(0, code.find_first_of("_.@"));
  static const std::pair<const char*, const char*> names[] = {
      {"en", "English"}, {"de", "German"},  {"es", "Spanish"},  {"fr", "French"},   {"it", "Italian"},
      {"pt", "Portuguese"}, {"nl", "Dutch"}, {"pl", "Polish"},   {"ru", "Russian"},  {"tr", "Turkish"},
      {"ja", "Japanese"}, {"ko", "Korean"},  {"zh", "Chinese"},  {"hr", "Croatian"}, {"sl", "Slovenian"}};
  for (const auto& [c, name] : names)
    if (code == c) return name;
  return "English";
}
