// Saved records on real files in a temporary data folder: atomic saves with a backup, recovery from
// damaged files, listing, deletion.
#include <gtest/gtest.h>

#include <map>

#include "TempDataFolder.h"
#include "data/CarProfile.h"
#include "data/DataManager.h"
#include "data/PlayerProfile.h"
#include "platform/core/Log.h"
#include "platform/sdk/AtomicFile.h"

namespace {

bool NameIsSafe(const std::string& name) {
  const auto dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  return extension.find("json") == std::string::npos && !name.ends_with(".json");
}

TEST(DataManagerFiles, SaveCreatesTheFoldersAndLoadReadsBack) {
  TempDataFolder folder;
  EXPECT_FALSE(DataManager::FileExists("P1", "Profile"));
  EXPECT_EQ(DataManager::LoadData<PlayerProfile>("P1", "Profile").status, LoadStatus::Missing);

  PlayerProfile p;
  p.cashBalance = 4200;
  ASSERT_TRUE(DataManager::SaveData(p, "P1", "Profile"));
  EXPECT_TRUE(DataManager::FileExists("P1", "Profile"));
  EXPECT_EQ(DataManager::GetFullPath("P1"), (folder.path() / "DataCache" / "P1").string());
  EXPECT_EQ(folder.Read("DataCache/P1/Profile.json"), DataManager::ToJson(p));

  auto loaded = DataManager::LoadData<PlayerProfile>("P1", "Profile");
  ASSERT_EQ(loaded.status, LoadStatus::Loaded);
  EXPECT_EQ(loaded->cashBalance, 4200);

  // A name never leads out of the profile folder.
  LogCapture log;
  EXPECT_FALSE(DataManager::SaveData(p, "P1", "../Profile"));
  EXPECT_FALSE(DataManager::SaveData(p, "P1", ".."));
  EXPECT_FALSE(DataManager::FileExists("P1", "../P1/Profile"));
  EXPECT_EQ(DataManager::LoadData<PlayerProfile>("P1", "../P1/Profile").status, LoadStatus::Missing);
  EXPECT_TRUE(log.HasErrors());

  CarProfile car;  // default tuning values survive the disk as -1
  ASSERT_TRUE(DataManager::SaveData(car, "P1", "Sedan_A"));
  EXPECT_EQ(DataManager::LoadData<CarProfile>("P1", "Sedan_A")->steeringAssistRatio, -1.0f);
}

TEST(DataManagerFiles, EverySaveKeepsThePreviousGoodCopy) {
  TempDataFolder folder;
  PlayerProfile p;
  p.cashBalance = 100;
  DataManager::SaveData(p, "P1", "Profile");
  EXPECT_FALSE(folder.Exists("DataCache/P1/Profile.json.bak"));
  p.cashBalance = 200;
  DataManager::SaveData(p, "P1", "Profile");
  EXPECT_EQ(DataManager::FromJson<PlayerProfile>(folder.Read("DataCache/P1/Profile.json.bak")).cashBalance, 100);

  // A damaged main file never replaces the good backup.
  folder.Write("DataCache/P1/Profile.json", "garbage");
  p.cashBalance = 300;
  DataManager::SaveData(p, "P1", "Profile");
  EXPECT_EQ(DataManager::FromJson<PlayerProfile>(folder.Read("DataCache/P1/Profile.json.bak")).cashBalance, 100);

  // A crash before the rename leaves the saved file as it was.
  AtomicFile::SimulateCrashBeforeRename(true);
  p.cashBalance = 400;
  LogCapture log;
  EXPECT_FALSE(DataManager::SaveData(p, "P1", "Profile"));
  AtomicFile::SimulateCrashBeforeRename(false);
  EXPECT_TRUE(log.HasErrors());
  EXPECT_EQ(DataManager::LoadData<PlayerProfile>("P1", "Profile")->cashBalance, 300);
  for (const auto& name : folder.List("DataCache/P1"))
    if (name != "Profile.json") {
        EXPECT_TRUE(NameIsSafe(name)) << name;
      }
}

struct DamageCase {
  const char* label;
  std::string text;  // the damaged main file
  bool withBackup;
  int expectedCash;
  bool expectedGraphics;
  bool unreadable;  // whether LoadData calls the file unreadable (members of the wrong type are readable)
};

TEST(DataManagerFiles, DamagedFilesAreKeptAsideAndTheGameGoesOn) {
  PlayerProfile good;
  good.cashBalance = 900;
  good.highGraphics = true;
  const std::string goodText = DataManager::ToJson(good);
  const DamageCase cases[] = {
      {"cut in half", goodText.substr(0, goodText.size() / 2), true, 900, true, true},
      {"cut in half, no backup", goodText.substr(0, goodText.size() / 2), false, 0, false, true},
      {"garbage", "\x7f\x45\x4c\x46 not a profile at all", true, 900, true, true},
      {"not an object", "[900]", false, 0, false, true},
      {"nested beyond reason", R"({"cashBalance": )" + std::string(200000, '[') + "1" + std::string(200000, ']') + "}",
       true, 900, true, true},
      {"far too large", std::string(17u << 20, ' ') + goodText, true, 900, true, true},
      // Readable members are newer than the backup: they win; the broken one comes from the backup.
      {"wrong type", R"({"cashBalance": 1200, "highGraphics": "yes"})", true, 1200, true, false},
      {"wrong type, no backup", R"({"cashBalance": 1200, "highGraphics": "yes"})", false, 1200, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDataFolder folder;
    if (c.withBackup) folder.Write("DataCache/P1/Profile.json.bak", goodText);
    folder.Write("DataCache/P1/Profile.json", c.text);

    EXPECT_EQ(DataManager::LoadData<PlayerProfile>("P1", "Profile").status == LoadStatus::Unreadable, c.unreadable);

    LogCapture log;
    auto profile = DataManager::LoadOrRecover<PlayerProfile>("P1", "Profile", PlayerProfile{});
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->cashBalance, c.expectedCash);
    EXPECT_EQ(profile->highGraphics, c.expectedGraphics);
    EXPECT_TRUE(log.HasErrors());
    EXPECT_TRUE(log.ContainsFragment("Profile.json is damaged"));

    // The damaged text is kept, under a name no loader or listing picks up; the main file is whole again.
    int aside = 0;
    for (const auto& name : folder.List("DataCache/P1")) {
      if (name.starts_with("Profile.json.unreadable-")) {
        ++aside;
        EXPECT_TRUE(folder.Read("DataCache/P1/" + name) == c.text);  // (no dump of a huge text)
      }
      if (name != "Profile.json") {
        EXPECT_TRUE(NameIsSafe(name)) << name;
      }
    }
    EXPECT_EQ(aside, 1);
    auto reread = DataManager::LoadData<PlayerProfile>("P1", "Profile");
    ASSERT_EQ(reread.status, LoadStatus::Loaded);
    EXPECT_TRUE(reread.report.clean());
    EXPECT_EQ(reread->cashBalance, c.expectedCash);
    EXPECT_EQ(DataManager::GetJsonStringsFromAllFiles("P1").size(), 1u);
  }
}

TEST(DataManagerFiles, CrashWhileRecoveringLosesNothing) {
  const struct {
    const char* label;
    std::string damage;
    int cashAfter;  // wrong-type members come from the backup, readable ones from the file
  } cases[] = {{"garbage", "not a profile", 900}, {"wrong type", R"({"cashBalance": 1500, "highGraphics": 2})", 1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDataFolder folder;
    PlayerProfile p;
    p.cashBalance = 900;
    p.highGraphics = true;
    DataManager::SaveData(p, "P1", "Profile");
    p.cashBalance = 1000;
    DataManager::SaveData(p, "P1", "Profile");  // the backup holds 900
    folder.Write("DataCache/P1/Profile.json", c.damage);

    // The game dies while writing the recovered record back.
    LogCapture log;
    AtomicFile::SimulateCrashBeforeRename(true);
    auto first = DataManager::LoadOrRecover<PlayerProfile>("P1", "Profile", PlayerProfile{});
    AtomicFile::SimulateCrashBeforeRename(false);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->cashBalance, c.cashAfter);

    // The record is still there, the good backup untouched: the next start recovers the same values.
    ASSERT_TRUE(DataManager::FileExists("P1", "Profile"));
    EXPECT_EQ(DataManager::FromJson<PlayerProfile>(folder.Read("DataCache/P1/Profile.json.bak")).cashBalance, 900);
    auto second = DataManager::LoadOrRecover<PlayerProfile>("P1", "Profile", PlayerProfile{});
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->cashBalance, c.cashAfter);
    EXPECT_TRUE(second->highGraphics);
    auto clean = DataManager::LoadData<PlayerProfile>("P1", "Profile");
    ASSERT_EQ(clean.status, LoadStatus::Loaded);
    EXPECT_TRUE(clean.report.clean());
    EXPECT_EQ(clean->cashBalance, c.cashAfter);
    EXPECT_EQ(DataManager::FromJson<PlayerProfile>(folder.Read("DataCache/P1/Profile.json.bak")).cashBalance, 900);
  }
}

TEST(DataManagerFiles, FilesWithExtraOrMissingMembersLoad) {
  TempDataFolder folder;
  // Written by a later version (an extra member, an enumeration by name) and by an earlier one (members
  // missing): both load cleanly, missing members at their defaults.
  folder.Write("DataCache/P1/Sedan_A.json",
               R"({"health": {"type": "Upgrade", "index": 2, "turbo": true}, "boostValue": 0.25, "wheelCamber": [1]})");
  folder.Write("DataCache/P1/Profile.json", R"({"cashBalance": 250, "sessionCountFreeRoam": 4})");
  LogCapture log;
  auto car = DataManager::LoadData<CarProfile>("P1", "Sedan_A");
  ASSERT_EQ(car.status, LoadStatus::Loaded);
  EXPECT_TRUE(car.report.clean());
  EXPECT_EQ(car->health.index, 2);
  EXPECT_EQ(car->health.maxIndex, 3);
  EXPECT_EQ(car->health.color, "Default");
  EXPECT_EQ(car->boostValue, 0.25f);
  EXPECT_EQ(car->tireFriction, -1.0f);
  EXPECT_EQ(car->bodyPart, CarUpgrade{});
  auto profile = DataManager::LoadData<PlayerProfile>("P1", "Profile");
  ASSERT_EQ(profile.status, LoadStatus::Loaded);
  EXPECT_EQ(profile->cashBalance, 250);
  EXPECT_EQ(profile->sessionCountFreeRoam, 4);
  EXPECT_FALSE(profile->highGraphics);
  EXPECT_EQ(profile->totalSessionCount, 0);
  EXPECT_FALSE(log.HasErrors());
}

TEST(DataManagerFiles, ListingDeletionAndTheSaveRoot) {
  TempDataFolder folder;
  EXPECT_TRUE(DataManager::GetJsonStringsFromAllFiles("P1").empty());
  EXPECT_TRUE(folder.Exists("DataCache"));  // the listing makes sure the save root exists

  // Creation order, not name order; only extensions containing "json". The files' creation times are
  // given by the test, so the order does not hang on the file system's clock tick.
  std::map<std::string, long long> created;
  for (const char* name : {"c.json", "a.json", "b.jsonl", "d.txt", "e.json.bak", "f.json.tmp", "g.json.unreadable-1"}) {
    folder.Write(std::string("DataCache/P1/") + name, std::string("\"") + name + "\"");
    created[name] = static_cast<long long>(created.size());
  }
  DataManager::SetCreationTimeLookup([&](const std::filesystem::path& file) { return created[file.filename().string()]; });
  std::filesystem::create_directories(folder.path() / "DataCache/P1/sub.json");
  EXPECT_EQ(DataManager::GetJsonStringsFromAllFiles("P1"),
            (std::vector<std::string>{"\"c.json\"", "\"a.json\"", "\"b.jsonl\""}));
  EXPECT_EQ(DataManager::ReadJsonToString("P1", "d.txt"), "\"d.txt\"");
  EXPECT_FALSE(DataManager::ReadJsonToString("P1", "zz.json").has_value());
  DataManager::SetCreationTimeLookup(nullptr);

  PlayerProfile p;
  DataManager::SaveData(p, "P1", "Profile");
  DataManager::SaveData(p, "P1", "Profile");
  ASSERT_TRUE(folder.Exists("DataCache/P1/Profile.json.bak"));
  DataManager::DeleteFile("P1", "Profile.json");  // a deleted record does not come back from its backup
  DataManager::DeleteFile("P1", "never-there.json");
  EXPECT_FALSE(DataManager::FileExists("P1", "Profile"));
  EXPECT_FALSE(DataManager::LoadOrRecover<PlayerProfile>("P1", "Profile", p).has_value());

  DataManager::DeleteAllFilesInDir("P1");
  EXPECT_EQ(folder.List("DataCache/P1"), std::vector<std::string>{"sub.json"});
}

TEST(DataManagerText, CompressionHexAndWhiteSpace) {
  const std::string text = "Grüße, 東京 🚗 — \"cash\": 1E-07";
  const std::string packed = DataManager::Compressed(text);
  EXPECT_EQ(packed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  EXPECT_EQ(DataManager::Decompressed(packed), text);
  EXPECT_EQ(DataManager::Decompressed(DataManager::Compressed("")), "");

  LogCapture log;
  EXPECT_FALSE(DataManager::Decompressed("not base64!").has_value());
  EXPECT_FALSE(DataManager::Decompressed(packed.substr(0, packed.size() / 2 / 4 * 4)).has_value());  // cut gzip
  EXPECT_FALSE(DataManager::Decompressed("aGVsbG8=").has_value());  // Base64 of "hello", not gzip

  const std::uint8_t bytes[] = {10, 255};
  EXPECT_EQ(DataManager::ByteArrayToHex(bytes), "0AFF");
  EXPECT_EQ(DataManager::StringToByteArray("0aff"), (std::vector<std::uint8_t>{10, 255}));
  EXPECT_EQ(DataManager::StringToByteArray("0AFF"), (std::vector<std::uint8_t>{10, 255}));
  EXPECT_EQ(DataManager::StringToByteArray(""), std::vector<std::uint8_t>{});
  EXPECT_FALSE(DataManager::StringToByteArray("0af").has_value());
  EXPECT_FALSE(DataManager::StringToByteArray("0g").has_value());
  EXPECT_EQ(log.lines().size(), 5u);  // every failure says why

  EXPECT_EQ(DataManager::RemoveWhitespace(" a\tb\nc\r\u00A0d\u2003e\u3000f\u200Bg\u2028 "), "abcdef\u200Bg");
}

}  // namespace
