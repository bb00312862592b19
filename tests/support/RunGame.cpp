/*
 * Runs the game binary as a child process and gathers its exit code, printed text and JSON report.
 * RunGame prepares arguments and environment, forks, waits, then reads both files from a temporary
 * folder that it removes before returning. A test that wants ReadProfile afterwards must pass its
 * own data folder, since the default one lies in the removed folder.
 */
#include "RunGame.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wreckway-test-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  // mkdtemp writes the chosen name over the Xs, so it needs a writable buffer ending in a null.
  buf.push_back('\0');
  const char* dir = mkdtemp(buf.data());
  return dir ? std::string(dir) : std::string();
}

GameRun RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  GameRun run;
  const char* binary = std::getenv("WRECKWAY_BINARY");
  if (!binary) {
    run.output = "WRECKWAY_BINARY is not set";
    return run;
  }
  std::string dir = MakeTempDir();
  std::string reportPath = dir + "/report.json";
  std::string outPath = dir + "/output.txt";
  std::vector<std::string> argv{binary};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("--report");
  argv.push_back(reportPath);
  bool hasDataDir = false;
  // Matches the exact word, so the flag and its folder are passed as two arguments.
  for (const auto& a : args) hasDataDir |= a == "--data-dir";
  if (!hasDataDir) {
    argv.push_back("--data-dir");
    argv.push_back(dir + "/data");
  }
  std::vector<std::string> envs;
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  // Names are compared up to the equals sign. With "DISPLAY=:1" in env, the inherited DISPLAY is
  // dropped here and the new one added by the next loop; with a bare "DISPLAY" it is dropped and
  // not added again.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& x) { return nameOf(x) == nameOf(entry); });
    if (!replaced) envs.push_back(entry);
  }
  for (const std::string& x : env) {
    if (x.find('=') != std::string::npos) envs.push_back(x);
  }

  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      // Both streams share one descriptor and so one file offset; neither overwrites the other's
      // text.
      dup2(fd, 1);
      dup2(fd, 2);
    }
    std::vector<char*> cargv, cenv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (auto& e : envs) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    execve(binary, cargv.data(), cenv.data());
    // Reached when execve fails. _exit skips the exit handlers and stream buffers copied from the
    // test process, which must not run twice.
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and gives -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream out(outPath);
  std::stringstream ss;
  ss << out.rdbuf();
  run.output = ss.str();
  std::ifstream rep(reportPath);
  if (rep) run.report = nlohmann::json::parse(rep, nullptr, false);
  if (run.report.is_discarded()) run.report = nullptr;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return run;
}

nlohmann::json ReadProfile(const std::string& dataDir) {
  std::ifstream in(std::filesystem::path(dataDir) / "DataCache" / "P1" / "Profile.json");
  return nlohmann::json::parse(in, nullptr, false);
}
