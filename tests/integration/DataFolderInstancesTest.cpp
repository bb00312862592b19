// The real game, run as separate processes on one data folder: a second game refuses to start while the
// first runs, and a reader meanwhile never finds a record empty or cut; odd preference files no longer
// stop or hang the start; SIGINT and SIGTERM end a run as a quit does, with its report; a killed game
// leaves no lock behind; a log file that cannot be opened stops the start.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "RunGame.h"
#include "data/DataManager.h"
#include "data/PlayerProfile.h"
#include "platform/sdk/AtomicFile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A game started in the background, its output going to `output`; signals reach it with their default
// effect whatever this process ignores.
pid_t StartGameProcess(const std::vector<std::string>& args, const fs::path& output) {
  const char* binary = std::getenv("WRECKWAY_BINARY");
  if (!binary) return -1;
  std::vector<std::string> argv{binary};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    execve(binary, cargv.data(), environ);
    _exit(127);
  }
  return pid;
}

// Until the game notes itself in the data folder's lock file (it holds the lock from then on), or ends.
bool WaitUntilItHoldsTheLock(pid_t pid, const fs::path& dataDir) {
  for (int i = 0; i < 6000; ++i) {
    const std::string text = ReadText(dataDir / "wreckway.lock");
    if (!text.empty() && std::stol(text) == pid) return true;
    if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Until the game's output holds `text`, or it ends.
bool WaitForOutput(pid_t pid, const fs::path& output, const std::string& text) {
  for (int i = 0; i < 6000; ++i) {
    if (ReadText(output).find(text) != std::string::npos) return true;
    if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int ExitCodeOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The exit code of a game that should end by itself; one that is still running after a generous while
// (stuck on a pipe, say) is killed and gives -1, so that a hang fails the test instead of stalling it.
int ExitCodeWithin(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

class DataFolderInstances : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("WRECKWAY_BINARY"), nullptr);
    dir_ = MakeTempDir();
    ASSERT_FALSE(dir_.empty());
    data_ = dir_ / "data";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::vector<std::string> Args(const std::string& report) const {
    return {"--headless", "--data-dir", data_.string(), "--report", (dir_ / report).string()};
  }
  fs::path dir_, data_;
};

TEST_F(DataFolderInstances, ASecondGameRefusesAndTheRecordStaysWhole) {
  PlayerProfile stored;
  stored.cashBalance = 900;
  fs::create_directories(data_ / "DataCache" / "P1");
  const fs::path record = data_ / "DataCache" / "P1" / "Profile.json";
  ASSERT_TRUE(AtomicFile::Write(record, DataManager::ToJson(stored)));

  const pid_t first = StartGameProcess(Args("first.json"), dir_ / "first.txt");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitUntilItHoldsTheLock(first, data_)) << ReadText(dir_ / "first.txt");

  // The first game keeps its preferences in the folder too: once there, they are always a whole store.
  const fs::path prefs = data_ / "preferences.json";
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, bad{0};
  std::thread reader([&] {
    while (!stop) {
      const FileText read = AtomicFile::ReadFile(record, DataManager::maxRecordBytes);
      PlayerProfile seen;
      ReadReport report;
      std::string error;
      if (!read || !DataManager::ReadInto(read.text, seen, report, error) || !report.clean() || seen.cashBalance != 900)
        ++bad;
      const FileText store = AtomicFile::ReadFile(prefs, 1u << 20);
      if (store.status != FileReadStatus::Missing) {
        const auto json = nlohmann::json::parse(store.text, nullptr, false);
        if (!json.is_object() || !json["ints"].is_object() || !json["strings"].is_object()) ++bad;
      }
      ++reads;
    }
  });
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    GameRun second = RunGame({"--headless", "--data-dir", data_.string(), "--quit-after", "2"});
    EXPECT_EQ(second.exitCode, 2) << second.output;
    EXPECT_NE(second.output.find("Another Wreckway (process " + std::to_string(first) + ") is using the data folder"),
              std::string::npos)
        << second.output;
    EXPECT_TRUE(second.report.is_null());
  }
  ASSERT_EQ(kill(first, SIGTERM), 0);
  EXPECT_EQ(ExitCodeOf(first), 0);
  stop = true;
  reader.join();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
  EXPECT_EQ(ReadText(record), DataManager::ToJson(stored));

  // Once the first has ended, the folder is free again.
  GameRun later = RunGame({"--headless", "--data-dir", data_.string(), "--quit-after", "1"});
  EXPECT_EQ(later.exitCode, 0) << later.output;
}

TEST_F(DataFolderInstances, OddPreferencesAreSetAsideAndTheGameStartsAsUsual) {
  const std::string backup = R"({"ints": {"lastUsedGameMode": 0, "lastUsedCarIndex": 2}, "strings": {}})";
  const fs::path prefs = data_ / "preferences.json";
  const struct {
    const char* label;
    std::function<void()> plant;
  } cases[] = {
      {"100 MB of [", [&] {
         std::ofstream out(prefs, std::ios::binary);
         const std::string chunk(1u << 20, '[');
         for (int i = 0; i < 100; ++i) out << chunk;
       }},
      {"nested half a million deep", [&] { std::ofstream(prefs, std::ios::binary) << std::string(500000, '['); }},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(prefs.c_str(), 0644), 0); }},
      {"a link to a file outside", [&] { fs::create_symlink(dir_ / "outside.txt", prefs); }},
      {"an empty object", [&] { std::ofstream(prefs) << "{}"; }},
  };
  GameRun clean = RunGame({"--headless", "--quit-after", "2"});
  ASSERT_EQ(clean.exitCode, 0) << clean.output;
  const double cleanPeakMb = clean.report["peakRssMb"].get<double>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::error_code ec;
    fs::remove_all(data_, ec);
    fs::create_directories(data_);
    std::ofstream(dir_ / "outside.txt") << "precious";
    std::ofstream(data_ / "preferences.json.bak") << backup;
    c.plant();

    const fs::path output = dir_ / "odd.txt";
    const fs::path report = dir_ / "odd.json";
    fs::remove(report, ec);
    const pid_t game = StartGameProcess({"--headless", "--data-dir", data_.string(), "--quit-after", "2", "--report",
                                         report.string()},
                                        output);
    ASSERT_GT(game, 0);
    EXPECT_EQ(ExitCodeWithin(game, 120), 0) << ReadText(output);
    EXPECT_NE(ReadText(output).find("unreadable preferences file moved aside"), std::string::npos) << ReadText(output);
    const auto json = nlohmann::json::parse(ReadText(report), nullptr, false);
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json["scene"], "MainMenu");
    // The file was never loaded: a start costs what a clean one does, not the hundreds of megabytes that
    // parsing it would.
    EXPECT_LT(json["peakRssMb"].get<double>(), cleanPeakMb + 50.0);
    const auto kept = nlohmann::json::parse(ReadText(data_ / "preferences.json.bak"), nullptr, false);
    ASSERT_TRUE(kept.is_object());
    EXPECT_EQ(kept["ints"]["lastUsedCarIndex"], 2);
    EXPECT_EQ(ReadText(dir_ / "outside.txt"), "precious");
  }
}

TEST_F(DataFolderInstances, SigintAndSigtermEndTheRunWithItsReport) {
  for (const auto& [signal, name] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}}) {
    SCOPED_TRACE(name);
    const std::string report = std::string(name) + ".json";
    const fs::path output = dir_ / (std::string(name) + ".txt");
    const pid_t game = StartGameProcess(Args(report), output);
    ASSERT_GT(game, 0);
    ASSERT_TRUE(WaitForOutput(game, output, "Scene loaded: MainMenu")) << ReadText(output);  // in its frames
    ASSERT_EQ(kill(game, signal), 0);
    EXPECT_EQ(ExitCodeOf(game), 0) << ReadText(output);
    EXPECT_NE(ReadText(output).find(std::string("Stopping on ") + name), std::string::npos);
    const auto json = nlohmann::json::parse(ReadText(dir_ / report), nullptr, false);
    ASSERT_TRUE(json.is_object()) << ReadText(output);
    EXPECT_EQ(json["scene"], "MainMenu");
    EXPECT_GT(json["frames"].get<int>(), 0);
    EXPECT_TRUE(ReadText(data_ / "wreckway.lock").empty());  // let go on the way out
  }
}

TEST_F(DataFolderInstances, AKilledGameLeavesNoLockBehind) {
  const pid_t game = StartGameProcess(Args("killed.json"), dir_ / "killed.txt");
  ASSERT_GT(game, 0);
  ASSERT_TRUE(WaitUntilItHoldsTheLock(game, data_));
  ASSERT_EQ(kill(game, SIGKILL), 0);
  EXPECT_EQ(ExitCodeOf(game), 128 + SIGKILL);
  EXPECT_FALSE(ReadText(data_ / "wreckway.lock").empty());  // its note is still there; the lock is not
  GameRun next = RunGame({"--headless", "--data-dir", data_.string(), "--quit-after", "1"});
  EXPECT_EQ(next.exitCode, 0) << next.output;
}

TEST_F(DataFolderInstances, ALogFileThatCannotBeOpenedStopsTheStart) {
  std::ofstream(dir_ / "plain.txt") << "a file";
  for (const fs::path& log : {dir_, dir_ / "plain.txt" / "game.log"}) {
    SCOPED_TRACE(log.string());
    GameRun run = RunGame({"--headless", "--log", log.string(), "--quit-after", "1"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("Could not open the log file " + log.string()), std::string::npos) << run.output;
    EXPECT_TRUE(run.report.is_null());
  }
}

}  // namespace
