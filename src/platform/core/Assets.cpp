/*
 * Picks the assets folder on first request and keeps it in the optional behind Chosen, which Root
 * fills and SetRoot overrides or clears.
 */
#include "platform/core/Assets.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/core/Log.h"

namespace {

std::optional<std::filesystem::path>& Chosen() {
  static std::optional<std::filesystem::path> root;
  return root;
}

// The error_code overload makes a missing or unreadable path count as false instead of throwing.
bool IsFolder(const std::filesystem::path& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_directory(p, ec);
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

std::filesystem::path Resolve() {
  if (const char* env = std::getenv("WRECKWAY_ASSETS"); env && *env) {
    if (IsFolder(env)) return env;
    Log::Error(std::string("Assets: WRECKWAY_ASSETS=\"") + env + "\" is not a folder, looking elsewhere");
  }
  const auto program = ProgramFolder();
  if (!program.empty()) {
    // A program at /opt/game/bin/app gives /opt/game/share/wreckway/assets.
    const auto installed = program.parent_path() / "share" / "wreckway" / "assets";
    if (IsFolder(installed)) return installed;
  }
  // The last resort is returned unchecked, so a missing folder shows up only when a file is read.
  return WRECKWAY_SOURCE_ASSETS_DIR;
}

}  // namespace

const std::filesystem::path& Assets::Root() {
  auto& root = Chosen();
  if (!root) root = Resolve();
  return *root;
}

std::filesystem::path Assets::Path(std::string_view relative) { return Root() / relative; }

void Assets::SetRoot(const std::filesystem::path& folder) {
  if (folder.empty()) {
    // The next Root call searches again, and references returned by earlier calls are no longer
    // valid.
    Chosen().reset();
  } else {
    Chosen() = folder;
  }
}
