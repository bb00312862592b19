// Where the game's data files live. Every read of `assets/` asks here, so a moved or installed program
// finds its data: the WRECKWAY_ASSETS environment variable first, then `share/wreckway/assets` under the
// install prefix beside the program, then the source tree the program was built from.
#pragma once

#include <filesystem>
#include <string_view>

class Assets {
 public:
  /// The folder every asset path is relative to (resolved once, on first use).
  static const std::filesystem::path& Root();
  /// `relative` under the assets folder, e.g. Path("city.json").
  static std::filesystem::path Path(std::string_view relative);
  /// Points every later look-up at `folder` (tests, tools); empty goes back to the usual search.
  static void SetRoot(const std::filesystem::path& folder);
};
