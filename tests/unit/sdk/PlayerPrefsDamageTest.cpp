// The preference store against files it did not write, on real files in a temporary data folder: every
// such file is set aside and the backup used, the backup itself is never replaced by one, and nothing is
// followed, waited on or loaded whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "TempDataFolder.h"
#include "platform/core/Log.h"
#include "platform/sdk/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;

// A read that blocks on a pipe would hang the test: the watchdog ends the process instead.
struct Watchdog {
  Watchdog() { alarm(120); }
  ~Watchdog() { alarm(0); }
};

int StoredInt(const TempDataFolder& folder, const char* file, const char* key) {
  const auto doc = nlohmann::json::parse(folder.Read(file), nullptr, false);
  if (!doc.is_object() || !doc.contains("ints") || !doc["ints"].contains(key)) return -1;
  return doc["ints"][key].get<int>();
}

// Peak resident memory of this process in kilobytes, from /proc.
long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST(PlayerPrefsDamage, DamagedFilesNeverReachTheBackupAndTheGoodValuesComeBack) {
  using Plant = std::function<void(const TempDataFolder&, const fs::path&)>;
  auto text = [](std::string t) -> Plant { return [t](const TempDataFolder& f, const fs::path&) { f.Write("preferences.json", t); }; };
  const struct {
    const char* label;
    Plant plant;
    int timesLoaded;  // 11 from the backup, or the damaged file's own readable value
    int coins;        // a readable entry of the damaged file, laid over the backup; -1: none
  } cases[] = {
      {"empty object", text("{}"), 11, -1},
      {"ints not an object", text(R"({"ints": 5, "strings": {}})"), 11, -1},
      {"no strings", text(R"({"ints": {"timesLoaded": 12}})"), 12, -1},
      {"a bad entry", text(R"({"ints": {"timesLoaded": "x", "coins": 7}, "strings": {}})"), 11, 7},
      {"cut off", text(R"({"ints": {"timesLoaded": 1)"), 11, -1},
      {"over the cap", text(std::string(2u << 20, ' ') + R"({"ints": {"timesLoaded": 12}, "strings": {}})"), 11, -1},
      {"nested too deep", text(R"({"ints": {}, "strings": {}, "x": )" + std::string(100, '[') + std::string(100, ']') + "}"),
       11, -1},
      {"a pipe", [](const TempDataFolder&, const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, 11, -1},
      {"a link to a store outside",
       [](const TempDataFolder& folder, const fs::path& f) { fs::create_symlink(folder.path() / "outside.json", f); }, 11, -1},
      {"a dangling link", [](const TempDataFolder&, const fs::path& f) { fs::create_symlink("/nowhere/at/all", f); }, 11, -1},
      {"a folder", [](const TempDataFolder&, const fs::path& f) { fs::create_directory(f); }, 11, -1},
  };
  Watchdog watchdog;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDataFolder folder;
    const std::string outside = R"({"ints": {"timesLoaded": 99}, "strings": {}})";
    folder.Write("outside.json", outside);
    PlayerPrefs::SetInt("timesLoaded", 11);
    PlayerPrefs::SetInt("timesLoaded", 12);  // the file with 11 is now the backup
    fs::remove(PlayerPrefs::FilePath());
    c.plant(folder, PlayerPrefs::FilePath());

    LogCapture log;
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("timesLoaded"), c.timesLoaded);
    EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), c.coins);
    EXPECT_TRUE(log.ContainsFragment("unreadable preferences file moved aside"));
    EXPECT_EQ(StoredInt(folder, "preferences.json.bak", "timesLoaded"), 11);

    // A change is written at once: the backup becomes the store as recovered and written, never the
    // damaged file.
    PlayerPrefs::SetInt("other", 1);
    EXPECT_EQ(StoredInt(folder, "preferences.json.bak", "timesLoaded"), c.timesLoaded);
    const auto backup = nlohmann::json::parse(folder.Read("preferences.json.bak"), nullptr, false);
    EXPECT_TRUE(backup.is_object() && backup["ints"].is_object() && backup["strings"].is_object());
    EXPECT_EQ(folder.Read("outside.json"), outside);
    if (std::string(c.label) == "a folder") continue;  // nothing can replace it; the values live on in memory

    EXPECT_EQ(fs::symlink_status(PlayerPrefs::FilePath()).type(), fs::file_type::regular);
    int aside = 0;
    for (const auto& name : folder.List("")) aside += name.starts_with("preferences.json.unreadable-");
    EXPECT_EQ(aside, 1);
    log.Clear();
    PlayerPrefs::Reload();  // the next run reads the recovered store cleanly
    EXPECT_EQ(PlayerPrefs::GetInt("timesLoaded"), c.timesLoaded);
    EXPECT_EQ(PlayerPrefs::GetInt("other"), 1);
    EXPECT_FALSE(log.HasErrors());
  }
}

TEST(PlayerPrefsDamage, AHugeFileIsSetAsideWithoutBeingLoaded) {
  TempDataFolder folder;
  PlayerPrefs::SetInt("timesLoaded", 11);
  PlayerPrefs::SetInt("timesLoaded", 12);
  {
    std::ofstream out(PlayerPrefs::FilePath(), std::ios::binary | std::ios::trunc);
    const std::string chunk(1u << 20, '[');
    for (int i = 0; i < 100; ++i) out << chunk;  // 100 MB of "[[[[", which parses into gigabytes
  }
  // Peak memory counted from here on, where the kernel lets it be reset.
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  clearRefs.close();
  const bool peakReset = !clearRefs.fail();
  const long before = PeakRssKb();

  LogCapture log;
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("timesLoaded"), 11);
  EXPECT_TRUE(log.ContainsFragment("over the cap"));
  EXPECT_EQ(StoredInt(folder, "preferences.json", "timesLoaded"), 11);
  if (peakReset && before > 0) {
    EXPECT_LT(PeakRssKb() - before, 32 * 1024) << "the file was loaded";
  } else {
    std::printf("note: the peak memory cannot be reset here; the memory row is not checked\n");
  }
}

}  // namespace
