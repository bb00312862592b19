// The player profile on a headless engine with a temporary data folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "EngineTest.h"
#include "LogFragments.h"
#include "TempDataFolder.h"
#include "data/DataManager.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"

namespace {

// Runs ProfileManager against real files in a temporary folder. StartManager creates the manager
// and steps a frame, after which playerProfile holds the stored record or a fresh one; AddCash
// then changes it, announces the balance and writes P1/Profile straight away. The tests compare
// the copy in memory with what DataManager loads from disk, so both sides of a change are checked.
// Files a test needs must be in place before StartManager. The last test also needs a
// PlayerListManager, whose active mode goes into the analytics event name.
class ProfileManagerTest : public EngineTest {
 protected:
  ProfileManager* StartManager() {
    auto* pm = GameObject::Create("ProfileManager")->AddComponent<ProfileManager>();
    StepFrames(1);
    return pm;
  }
  // As a member it exists before SetUp and until after TearDown, so both run with the folder in
  // place.
  TempDataFolder folder;
};

TEST_F(ProfileManagerTest, FirstStartThenCashChangesAreSavedAtOnce) {
  ProfileManager* pm = StartManager();
  EXPECT_EQ(ProfileManager::Instance(), pm);
  EXPECT_EQ(DataManager::ToJson(pm->playerProfile), DataManager::ToJson(PlayerProfile{}));
  StepFrames(10);
  EXPECT_FALSE(DataManager::FileExists("P1", "Profile"));  // nothing written before the first change

  int shownBalance = 0;
  ProfileManager::cashChanged.Subscribe(pm, [&](int balance) { shownBalance = balance; });
  LogCapture log;
  pm->AddCash(1000);
  pm->AddCash(-2500);
  EXPECT_TRUE(log.Contains("Adding -2500 of cash to PlayerProfile and saving!"));
  // 1000 - 2500 = -1500: the balance may go below zero and is not clamped there.
  EXPECT_EQ(pm->playerProfile.cashBalance, -1500);
  EXPECT_EQ(shownBalance, -1500);
  EXPECT_EQ(DataManager::LoadData<PlayerProfile>("P1", "Profile")->cashBalance, -1500);

  // The first call stays in range, -1500 + 2147483647 = 2147482147. The second would overflow and
  // stops at the maximum.
  pm->AddCash(std::numeric_limits<int>::max());  // saturates instead of wrapping
  pm->AddCash(std::numeric_limits<int>::max());
  EXPECT_EQ(pm->playerProfile.cashBalance, std::numeric_limits<int>::max());
}

TEST_F(ProfileManagerTest, StoredProfileLoadsAndADuplicateNeverReplacesIt) {
  PlayerProfile stored;
  stored.cashBalance = 777;
  stored.sessionCountDelivery = 3;
  DataManager::SaveData(stored, "P1", "Profile");

  ProfileManager* pm = StartManager();
  EXPECT_EQ(pm->playerProfile.cashBalance, 777);
  EXPECT_EQ(pm->playerProfile.sessionCountDelivery, 3);
  int refreshes = 0;
  ProfileManager::profileLoaded.Subscribe(pm, [&] { ++refreshes; });
  // 0.2 s is past the 0.1 s delay, so the event has fired, and a count of 1 shows that it does not
  // repeat.
  StepSeconds(0.2);
  EXPECT_EQ(refreshes, 1);  // the menu refresh 0.1 s after loading

  // The menu scene loaded again brings a second manager: it goes, the first keeps its profile.
  pm->playerProfile.cashBalance = 800;
  auto* duplicate = GameObject::Create("ProfileManager")->AddComponent<ProfileManager>();
  // The duplicate is already destroyed when AddComponent returns, before a frame runs.
  EXPECT_TRUE(duplicate->IsDestroyed());
  StepFrames(2);
  EXPECT_EQ(ProfileManager::Instance(), pm);
  // 800 was set in memory only, while the file still says 777, so a reload by the duplicate would
  // show here.
  EXPECT_EQ(pm->playerProfile.cashBalance, 800);
  EXPECT_TRUE(pm->gameObject()->dontDestroyOnLoad());
}

TEST_F(ProfileManagerTest, DamagedProfileStillStartsTheGame) {
  PlayerProfile good;
  good.cashBalance = 5000;
  good.highGraphics = true;
  const std::string goodText = DataManager::ToJson(good);
  // The backup holds 5000 and the newer text 6000, so the balance after recovery tells which
  // source was used.
  good.cashBalance = 6000;
  const std::string newerText = DataManager::ToJson(good);
  // The cases cover text that does not parse and, in "wrong type", valid JSON whose cashBalance is
  // a string. That too counts as damage here, although ReadInto by itself would keep the default
  // and return true.
  const struct {
    const char* label;
    std::string damage;
    bool withBackup;
    int cash;
    const char* recovery;
  } cases[] = {
      {"cut in half", newerText.substr(0, newerText.size() / 2), true, 5000, "restored from its backup"},
      {"garbage", "\x1f\x8b\x08 PK\x03\x04", true, 5000, "restored from its backup"},
      {"garbage, no backup", "\x1f\x8b\x08 PK\x03\x04", false, 0, "starts from a fresh record"},
      {"wrong type", R"({"cashBalance": "6000", "highGraphics": true})", true, 5000, "restored from its backup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Also clears the set-aside copies of the previous case, which would upset the count below.
    std::filesystem::remove_all(folder.path() / "DataCache");  // a fresh save folder per case
    const TempDataFolder& data = folder;
    if (c.withBackup) data.Write("DataCache/P1/Profile.json.bak", goodText);
    data.Write("DataCache/P1/Profile.json", c.damage);

    LogCapture log;
    ProfileManager* pm = StartManager();
    EXPECT_EQ(pm->playerProfile.cashBalance, c.cash);
    EXPECT_TRUE(log.ContainsFragment("Profile.json is damaged"));
    EXPECT_TRUE(log.ContainsFragment(c.recovery));
    // Counts set-aside files whose bytes equal the damaged text, so a copy that was altered on the
    // way does not count.
    int aside = 0;
    for (const auto& name : data.List("DataCache/P1"))
      if (name.starts_with("Profile.json.unreadable-")) aside += data.Read("DataCache/P1/" + name) == c.damage;
    EXPECT_EQ(aside, 1);
    // Recovery also rewrites the file itself: it loads again before AddCash has saved anything.
    EXPECT_EQ(DataManager::LoadData<PlayerProfile>("P1", "Profile")->cashBalance, c.cash);
    pm->AddCash(100);  // the game goes on saving as usual
    EXPECT_EQ(DataManager::LoadData<PlayerProfile>("P1", "Profile")->cashBalance, c.cash + 100);
    // The old manager has to be gone before the next case, or the new one would be destroyed as a
    // duplicate.
    Destroy(pm->gameObject());
    StepFrames(1);
  }
}

TEST_F(ProfileManagerTest, SessionCashBuckets) {
  // Each lower bound belongs to its bucket: 4999 is still under 5K and 5000 starts the next.
  // Negative cash falls into the lowest bucket.
  const struct {
    int cash;
    const char* suffix;
  } cases[] = {{-30, ":LESS_THAN_5K"},   {4999, ":LESS_THAN_5K"}, {5000, ":5K_TO_10K"}, {9999, ":5K_TO_10K"},
               {10000, ":10K_TO_15K"},   {14999, ":10K_TO_15K"},  {15000, ":15K_TO_20K"}, {19999, ":15K_TO_20K"},
               {20000, ":20K_PLUS"},     {std::numeric_limits<int>::max(), ":20K_PLUS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cash);
    EXPECT_EQ(ProfileManager::SessionCashEventName(GameMode::Survival, c.cash),
              std::string("QMRT_SESSIONCASH: SURVIVAL") + c.suffix);
  }

  ProfileManager* pm = StartManager();
  auto* lists = GameObject::Create("PlayerListManager")->AddComponent<PlayerListManager>();
  lists->activeGameMode = GameMode::FreeRoam;
  pm->SendSessionCashAnalyticsEvents(7250);
  lists->activeGameMode = GameMode::CrazyTaxi;
  pm->SendSessionCashAnalyticsEvents(20000);
  // The file is read while the engine still runs, so each event must be on disk, as a line of its
  // own, when the call returns.
  std::istringstream in(folder.Read("analytics.jsonl"));
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(nlohmann::json::parse(first)["event"], "QMRT_SESSIONCASH: FREEROAM:5K_TO_10K");
  // The value is a plain count of 1; the cash amount shows only in the bucket name, 7250 as
  // 5K_TO_10K.
  EXPECT_EQ(nlohmann::json::parse(first)["value"], 1.0);
  EXPECT_EQ(nlohmann::json::parse(second)["event"], "QMRT_SESSIONCASH: CRAZYTAXI:20K_PLUS");
}

}  // namespace
