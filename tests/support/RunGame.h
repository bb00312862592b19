// Runs the real wreckway binary (as built next to the tests) and reads its run report.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct GameRun {
  int exitCode = -1;
  nlohmann::json report;  // null when none was written
  std::string output;     // what the game printed (stdout and stderr)
};

/// Runs the binary with `args` plus "--report <temporary file>" and, unless given, "--data-dir <temporary
/// folder>". `env` entries "NAME=value" set a variable over the test's own environment, a bare "NAME"
/// leaves it out. Never through a shell.
GameRun RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
/// A new empty temporary folder.
std::string MakeTempDir();
/// The player's saved profile in a data folder (discarded when missing or unreadable).
nlohmann::json ReadProfile(const std::string& dataDir);
