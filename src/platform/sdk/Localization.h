// The localisation table: one row per term, one column per language, and a current language.
// Texts are looked up when they are shown, so a language change shows on the next refresh
// (widgets compare Version()). A term missing from the table shows as the term itself and is logged once.
//
// CSV form: a header "Term,English,German,..." then one row per term (RFC 4180 quoting).
// JSON form: {"languages": ["English", ...], "terms": {"READY": {"English": "Ready", ...}, ...}}.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class Localization {
 public:
  /// Replaces the table with the file's (".csv" or ".json"). False, with a log line, on a bad file;
  /// the old table then stays.
  static bool LoadFile(const std::filesystem::path& file);
  static bool LoadCsv(std::string_view text, std::string_view sourceName = "table");
  static bool LoadJson(std::string_view text, std::string_view sourceName = "table");
  /// Loads the game's own table (assets/localization.csv, else .json) unless a table is loaded.
  static void EnsureLoaded();
  /// Forgets the table and the language (tests).
  static void Clear();

  static const std::vector<std::string>& Languages();
  static const std::string& CurrentLanguage();
  /// Switches to a language of the table; an unknown one is logged and ignored.
  static bool SetCurrentLanguage(std::string_view language);

  /// The term in the current language. An empty cell falls back to the table's first language;
  /// an unknown term gives the term itself.
  static std::string Get(std::string_view term);
  static bool HasTerm(std::string_view term);
  /// The player's language from the system locale, as a language name ("German"); "English" when unknown.
  /// The game's own table starts in it when it has that column.
  static std::string SystemLanguage();
  /// Grows whenever the table or the language changes.
  static std::uint64_t Version();
};
