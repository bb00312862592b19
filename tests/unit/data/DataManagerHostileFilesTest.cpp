// Saved records against files the game did not write, on real files in a temporary data folder: odd
// files in a record's place (links, folders, pipes, devices, damaged but readable text) are never
// followed, never waited on and never become the backup; names never lead out of the save folder; two
// writers never show a reader an empty or partial record.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "TempDataFolder.h"
#include "data/DataManager.h"
#include "data/PlayerProfile.h"
#include "platform/core/Log.h"
#include "platform/sdk/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

// A read that blocks on a pipe would hang the test: the watchdog ends the process instead.
struct Watchdog {
  Watchdog() { alarm(120); }
  ~Watchdog() { alarm(0); }
};

PlayerProfile Profile(int cash) {
  PlayerProfile p;
  p.cashBalance = cash;
  p.highGraphics = true;
  return p;
}

int BackupCash(const TempDataFolder& folder) {
  return DataManager::FromJson<PlayerProfile>(folder.Read("DataCache/P1/Profile.json.bak")).cashBalance;
}

TEST(DataManagerHostileFiles, OddFilesInARecordsPlaceAreRefusedAndNeverReachTheBackup) {
  using Plant = std::function<void(const TempDataFolder&, const fs::path& record)>;
  auto text = [](std::string t) -> Plant {
    return [t](const TempDataFolder& f, const fs::path&) { f.Write("DataCache/P1/Profile.json", t); };
  };
  auto link = [](std::string to) -> Plant {
    return [to](const TempDataFolder& f, const fs::path& record) {
      fs::create_symlink(to.starts_with("/") ? fs::path(to) : f.path() / to, record);
    };
  };
  const struct {
    const char* label;
    Plant plant;
    bool rootReadsIt;  // only the file's mode stands in the way, which root ignores
  } cases[] = {
      {"a link to a record outside", link("outside.json"), false},
      {"a dangling link", link("/nowhere/at/all"), false},
      {"a link to a device", link("/dev/zero"), false},
      {"a pipe", [](const TempDataFolder&, const fs::path& r) { ASSERT_EQ(mkfifo(r.c_str(), 0644), 0); }, false},
      {"a folder", [](const TempDataFolder&, const fs::path& r) { fs::create_directory(r); }, false},
      {"mode 000",
       [](const TempDataFolder& f, const fs::path& r) {
         f.Write("DataCache/P1/Profile.json", DataManager::ToJson(Profile(1234)));
         fs::permissions(r, fs::perms::none);
       },
       true},
      {"an empty object", text("{}"), false},
      {"none of its members", text(R"({"cash": 5000, "graphics": "high"})"), false},
      {"not an object", text("[1200]"), false},
      {"wrong types only", text(R"({"cashBalance": "lots", "highGraphics": 3})"), false},
  };
  Watchdog watchdog;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.rootReadsIt && geteuid() == 0) {
      std::printf("note: running as root, which reads a file of mode 000; the \"%s\" row is not checked\n", c.label);
      continue;
    }
    TempDataFolder folder;
    const std::string outside = DataManager::ToJson(Profile(5000));
    folder.Write("outside.json", outside);
    const fs::path record = DataManager::RecordPath("P1", "Profile");
    auto plant = [&] {
      std::error_code ec;
      fs::permissions(record, fs::perms::owner_all, ec);
      fs::remove_all(record, ec);
      c.plant(folder, record);
    };
    const bool isFolder = std::string(c.label) == "a folder";

    // Saved over: the odd file never becomes the backup, and nothing is written through a link.
    ASSERT_TRUE(DataManager::SaveData(Profile(900), "P1", "Profile"));
    ASSERT_TRUE(DataManager::SaveData(Profile(1000), "P1", "Profile"));  // the backup holds 900
    plant();
    LogCapture log;
    EXPECT_EQ(DataManager::SaveData(Profile(1100), "P1", "Profile"), !isFolder);
    EXPECT_EQ(BackupCash(folder), 900);
    EXPECT_EQ(folder.Read("outside.json"), outside);
    if (!isFolder) {
      EXPECT_EQ(fs::symlink_status(record).type(), fs::file_type::regular);
      EXPECT_EQ(DataManager::LoadData<PlayerProfile>("P1", "Profile")->cashBalance, 1100);
    }

    // Loaded at start: logged as damage and recovered from the backup, never a silent first start.
    plant();
    EXPECT_TRUE(DataManager::FileExists("P1", "Profile"));
    auto direct = DataManager::LoadData<PlayerProfile>("P1", "Profile");
    EXPECT_FALSE(direct.status == LoadStatus::Loaded && direct.report.clean());
    log.Clear();
    auto recovered = DataManager::LoadOrRecover<PlayerProfile>("P1", "Profile", PlayerProfile{});
    ASSERT_TRUE(recovered.has_value());
    EXPECT_EQ(recovered->cashBalance, 900);
    EXPECT_TRUE(recovered->highGraphics);
    EXPECT_TRUE(log.ContainsFragment("Profile.json is damaged"));
    EXPECT_TRUE(log.ContainsFragment("restored from its backup"));
    EXPECT_EQ(BackupCash(folder), 900);
    EXPECT_EQ(folder.Read("outside.json"), outside);
    if (isFolder) continue;  // nothing can replace it; the record lives on in memory
    auto clean = DataManager::LoadData<PlayerProfile>("P1", "Profile");
    ASSERT_EQ(clean.status, LoadStatus::Loaded);
    EXPECT_EQ(clean->cashBalance, 900);
  }
}

TEST(DataManagerHostileFiles, NamesThatLeaveTheSaveFolderAreRefused) {
  TempDataFolder folder;
  const std::string absolute = (folder.path() / "elsewhere").string();
  const struct {
    std::string dir, name;
  } cases[] = {{"P1", "../Profile"}, {"P1", ".."}, {"P1", "/tmp/Profile"}, {"P1", ""},
               {"../..", "Profile"}, {"..", "Profile"}, {"P1/../..", "Profile"}, {absolute, "Profile"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir + " / " + c.name);
    LogCapture log;
    EXPECT_FALSE(DataManager::SaveData(Profile(1), c.dir, c.name));
    EXPECT_TRUE(log.ContainsFragment("DataManager: refusing to save"));
    EXPECT_FALSE(DataManager::FileExists(c.dir, c.name));
    EXPECT_EQ(DataManager::LoadData<PlayerProfile>(c.dir, c.name).status, LoadStatus::Missing);
    EXPECT_FALSE(DataManager::ReadJsonToString(c.dir, c.name).has_value());
    DataManager::DeleteFile(c.dir, c.name);
    EXPECT_TRUE(log.ContainsFragment("DataManager: refusing to delete"));
  }
  EXPECT_TRUE(folder.List("").empty());  // not even a save folder was made
  EXPECT_FALSE(fs::exists(absolute));

  // A folder below the save folder is fine.
  EXPECT_TRUE(DataManager::SaveData(Profile(7), "P1/Cars", "Sedan_A"));
  EXPECT_EQ(DataManager::LoadData<PlayerProfile>("P1/Cars", "Sedan_A")->cashBalance, 7);
}

TEST(DataManagerHostileFiles, TwoWritersNeverShowAReaderAnEmptyOrPartialRecord) {
  TempDataFolder folder;
  ASSERT_TRUE(DataManager::SaveData(Profile(0), "P1", "Profile"));
  constexpr int savesEach = 1000;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      Log::SetConsole(false);
      int failed = 0;
      for (int i = 1; i <= savesEach; ++i) failed += !DataManager::SaveData(Profile(w * savesEach + i), "P1", "Profile");
      _exit(failed > 100 ? 100 : failed);
    }
  }

  const fs::path record = DataManager::RecordPath("P1", "Profile");
  int reads = 0, bad = 0;
  std::string firstBad;
  int running = 2;
  int failedSaves[2] = {-1, -1};
  while (running > 0) {
    for (int w = 0; w < 2; ++w) {
      int status = 0;
      if (writers[w] > 0 && waitpid(writers[w], &status, WNOHANG) == writers[w]) {
        failedSaves[w] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        writers[w] = 0;
        --running;
      }
    }
    const FileText read = AtomicFile::ReadFile(record, DataManager::maxRecordBytes);
    PlayerProfile seen;
    ReadReport report;
    std::string error;
    ++reads;
    const bool whole = read && DataManager::ReadInto(read.text, seen, report, error) && report.clean() &&
                       seen.cashBalance >= 0 && seen.cashBalance <= 2 * savesEach && seen.highGraphics;
    if (!whole && bad++ == 0) firstBad = read.text.empty() ? "(empty)" : read.text.substr(0, 80);
  }
  EXPECT_EQ(bad, 0) << "of " << reads << " reads; the first: " << firstBad;
  EXPECT_EQ(failedSaves[0], 0);
  EXPECT_EQ(failedSaves[1], 0);
  for (const auto& name : folder.List("DataCache/P1"))
    EXPECT_TRUE(name == "Profile.json" || name == "Profile.json.bak") << name;  // no temporary file left
}

}  // namespace
