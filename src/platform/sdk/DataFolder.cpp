/*
 * Answers where the game's persistent files live. An override set at run time wins; without one,
 * the path is worked out afresh from the environment on each call. The generation counter kept
 * beside the override moves on each SetOverride call, even when the same folder is set again.
 */
#include "platform/sdk/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace {
std::filesystem::path overridePath;
std::uint64_t generation = 1;

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // No HOME (a service, a stripped environment): ask the password database.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return std::filesystem::current_path();
}

std::filesystem::path DefaultPath() {
  // XDG asks to ignore a relative XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "wreckway";
  return HomeFolder() / ".local" / "share" / "wreckway";
}
}  // namespace

std::filesystem::path DataFolder::Path() { return overridePath.empty() ? DefaultPath() : overridePath; }

bool DataFolder::EnsureExists() {
  std::error_code ec;
  const auto dir = Path();
  std::filesystem::create_directories(dir, ec);
  // create_directories reports no error for a folder that is already there, so the outcome is
  // judged by what stands at the path afterwards.
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    Log::Error("Cannot create the data folder " + dir.string() + ": " + ec.message());
    return false;
  }
  return true;
}

void DataFolder::SetOverride(const std::filesystem::path& dir) {
  std::error_code ec;
  // Made absolute at once, so a later change of working directory does not move the folder. An
  // empty path stays empty, which Path() reads as no override.
  overridePath = dir.empty() ? dir : std::filesystem::absolute(dir, ec);
  if (ec) overridePath = dir;
  ++generation;
}

std::uint64_t DataFolder::Generation() { return generation; }
