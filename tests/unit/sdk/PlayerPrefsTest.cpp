#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TempDataFolder.h"
#include "platform/sdk/AtomicFile.h"
#include "platform/sdk/PlayerPrefs.h"
#include "LogFragments.h"
#include "platform/core/Log.h"

namespace {

TEST(PlayerPrefs, ValuesByKeySurviveARestart) {
  TempDataFolder folder;
  PlayerPrefs::SetInt("lastUsedGameMode", 3);
  PlayerPrefs::SetString("DailyRewards_startTime", "2026-12-23T03:00:00Z");
  PlayerPrefs::SetInt("TestDrive", 1);
  PlayerPrefs::DeleteKey("TestDrive");

  PlayerPrefs::Reload();  // a new run reads the file
  EXPECT_EQ(PlayerPrefs::GetInt("lastUsedGameMode"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("DailyRewards_startTime"), "2026-12-23T03:00:00Z");
  EXPECT_FALSE(PlayerPrefs::HasKey("TestDrive"));
  EXPECT_EQ(PlayerPrefs::GetInt("TestDrive", -7), -7);
  // A key holds one type: reading it as the other gives the default, writing the other replaces it.
  EXPECT_EQ(PlayerPrefs::GetInt("DailyRewards_startTime", 5), 5);
  PlayerPrefs::SetString("lastUsedGameMode", "x");
  EXPECT_EQ(PlayerPrefs::GetInt("lastUsedGameMode", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("lastUsedGameMode"), "x");
}

TEST(PlayerPrefs, CrashBetweenWriteAndRenameKeepsTheOldValue) {
  TempDataFolder folder;
  PlayerPrefs::SetInt("lastUsedCarIndex", 4);

  AtomicFile::SimulateCrashBeforeRename(true);
  PlayerPrefs::SetInt("lastUsedCarIndex", 9);
  AtomicFile::SimulateCrashBeforeRename(false);
  // The interrupted write left its temporary file with the new value; the store itself is untouched.
  auto leftovers = [&] {
    int n = 0;
    for (const auto& name : folder.List("")) n += AtomicFile::IsTempNameFor(PlayerPrefs::FilePath(), name);
    return n;
  };
  EXPECT_EQ(leftovers(), 1);

  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("lastUsedCarIndex"), 4);
  PlayerPrefs::SetInt("lastUsedCarIndex", 5);  // the next write goes through over the leftover
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("lastUsedCarIndex"), 5);
  EXPECT_EQ(leftovers(), 0);  // the next write clears what a dead writer left
}

TEST(PlayerPrefs, UnreadableFileIsSetAsideAndTheBackupUsed) {
  TempDataFolder folder;
  PlayerPrefs::SetInt("timesLoaded", 11);
  PlayerPrefs::SetInt("timesLoaded", 12);  // the file with 11 is now the backup
  folder.Write("preferences.json", "{\"ints\": {\"timesLoaded\": 1");  // cut off mid-write

  LogCapture log;
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("timesLoaded"), 11);
  EXPECT_TRUE(log.ContainsFragment("unreadable preferences file moved aside"));
  int aside = 0;
  for (const auto& name : folder.List("")) aside += name.starts_with("preferences.json.unreadable-");
  EXPECT_EQ(aside, 1);
  // The recovered store was written back as the main file.
  EXPECT_EQ(nlohmann::json::parse(folder.Read("preferences.json"))["ints"]["timesLoaded"], 11);
}

TEST(PlayerPrefs, CrashWhileRecoveringKeepsTheBackupsValues) {
  TempDataFolder folder;
  PlayerPrefs::SetInt("timesLoaded", 11);
  PlayerPrefs::SetInt("timesLoaded", 12);
  folder.Write("preferences.json", "garbage");

  LogCapture log;
  AtomicFile::SimulateCrashBeforeRename(true);  // dies writing the recovered store back
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("timesLoaded"), 11);
  AtomicFile::SimulateCrashBeforeRename(false);

  PlayerPrefs::Reload();  // the next run recovers again; the damaged file never became the backup
  EXPECT_EQ(PlayerPrefs::GetInt("timesLoaded"), 11);
  PlayerPrefs::SetInt("timesLoaded", 13);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("timesLoaded"), 13);
  EXPECT_EQ(nlohmann::json::parse(folder.Read("preferences.json.bak"))["ints"]["timesLoaded"], 11);
}

TEST(PlayerPrefs, BadEntriesAreSkippedTheRestKept) {
  TempDataFolder folder;
  folder.Write("preferences.json",
               R"({"ints": {"a": 1, "b": "two", "c": 1e20}, "strings": {"s": "ok", "t": 3}})");
  LogCapture log;
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
  EXPECT_EQ(PlayerPrefs::GetString("s"), "ok");
  EXPECT_FALSE(PlayerPrefs::HasKey("t"));
  EXPECT_EQ(CountFragment(log, "PlayerPrefs: ignoring"), 3);
}

}  // namespace
