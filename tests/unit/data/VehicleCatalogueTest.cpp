// Catalogue lists, generic profiles and the chosen mode on a headless engine with a temporary data folder.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "TempDataFolder.h"
#include "data/DataManager.h"
#include "data/ModeManager.h"
#include "data/PlayerListManager.h"
#include "data/PlayerList_Cars.h"
#include "data/ProfileManager.h"
#include "data/ShowroomSeam.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/sdk/PlayerPrefs.h"
#include "session/Options.h"

namespace {

// Follows a vehicle from its catalogue entry to the generic profile shown in the garage.
// SetActiveModeIndex picks the mode's settings, makes the list of the mode's player type active,
// rebuilds activeProfiles and stores the mode in PlayerPrefs. A rebuild merges each entry with its
// file under P1: a file unlocks the car and supplies its slot values, otherwise the scene's data
// stands. Tests therefore write their files first and then set the mode or refresh the list.
// Separate tests cover start order, duplicate managers and the M key.
PlayerCar Car(const std::string& name, bool unlocked, int price, GameModeType kind = GameModeType::Car) {
  PlayerCar car;
  car.templateName = name;
  car.isUnlocked = unlocked;
  car.price = price;
  car.playerType = kind;
  car.profile.speedForward.percValue = 5.0f;
  car.profile.bodyPart.type = GenericAttributeType::Part;
  return car;
}

class VehicleCatalogueTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject::Create("ProfileManager")->AddComponent<ProfileManager>();
    modes = GameObject::Create("ModeManager")->AddComponent<ModeManager>();
    // The car lists hang below this object, and the manager finds them there.
    GameObject* root = GameObject::Create("PlayerListManager");
    lists = root->AddComponent<PlayerListManager>();
    cars = GameObject::Create("CarList", &root->transform())->AddComponent<PlayerList_Cars>();
    // Tests refer to these by position: 0 is unlocked, 1 and 2 are locked with prices 5000 and
    // 90000.
    cars->cars = {Car("Compact_A", true, 0), Car("Sedan_B", false, 5000), Car("Sports_C", false, 90000)};
    police = GameObject::Create("PoliceList", &root->transform())->AddComponent<PlayerList_Cars>();
    police->listType = GameModeType::Police;
    police->cars = {Car("Police_A", true, 0, GameModeType::Police)};
    // The first GameModeType is the player's and decides which list becomes active.
    ModeSettings freeRoam{GameMode::FreeRoam, true, "Free Roam", "Vehicles", GameModeType::Car, GameModeType::Car};
    ModeSettings patrol{GameMode::PlayerPolice, true, "Police Patrol", "Police", GameModeType::Police, GameModeType::Car};
    modes->modeSettings = {freeRoam, patrol};
    // The Start methods run in this frame, after the lists and modes above have been filled.
    StepFrames(1);
  }

  TempDataFolder folder;
  ModeManager* modes = nullptr;
  PlayerListManager* lists = nullptr;
  PlayerList_Cars* cars = nullptr;
  PlayerList_Cars* police = nullptr;
};

TEST_F(VehicleCatalogueTest, ListsAreFoundAndTheModeChoosesOne) {
  ASSERT_EQ(lists->listCount(), 2);
  EXPECT_EQ(lists->GetListByType(GameModeType::Police), police);
  // A kind without a list gives null, so callers have to check.
  EXPECT_EQ(lists->GetListByType(GameModeType::Tank), nullptr);

  modes->SetActiveModeIndex(GameMode::PlayerPolice);
  EXPECT_EQ(modes->ActiveMode(), GameMode::PlayerPolice);
  EXPECT_EQ(modes->ActiveModePlayerType(), GameModeType::Police);
  EXPECT_EQ(lists->activeGameMode, GameMode::PlayerPolice);
  // 4 is the numeric value of PlayerPolice, not its position in modeSettings, which is 1. The same
  // number goes into PlayerPrefs.
  EXPECT_EQ(lists->activeModeIndex, 4);
  EXPECT_EQ(lists->activeModeSettings.modeTemplateDir, "Police");
  EXPECT_EQ(lists->activeList.get(), police);
  EXPECT_EQ(lists->ActiveCarList()->cars[0].templateName, "Police_A");
  EXPECT_EQ(lists->GetCarListByType(GameModeType::Car), cars);
  ASSERT_EQ(lists->activeProfiles.size(), 1u);
  EXPECT_EQ(PlayerPrefs::GetInt("lastUsedGameMode"), 4);

  // Two entries for one mode: the later one is used.
  ModeSettings later{GameMode::FreeRoam, true, "Free Roam 2", "Police", GameModeType::Police, GameModeType::Car};
  modes->modeSettings.push_back(later);
  // The settings are looked up on this call, so the entry just added counts without another frame.
  // It also switches free roam to the police list, since the entry's player type decides and not
  // the mode.
  modes->SetActiveModeIndex(GameMode::FreeRoam);
  EXPECT_EQ(lists->activeModeSettings.modeName, "Free Roam 2");
  EXPECT_EQ(modes->ActiveModePlayerType(), GameModeType::Police);
  EXPECT_EQ(PlayerPrefs::GetInt("lastUsedGameMode"), 0);
}

TEST_F(VehicleCatalogueTest, GenericProfilesFollowTheCatalogueAndTheFiles) {
  CarProfile saved;
  saved.speedForward.index = 2;
  saved.tirePart.index = 1;
  saved.tirePart.color = "1,0,0,1";
  saved.tirePart.type = GenericAttributeType::Upgrade;  // a wrong stored kind; the slot decides
  // Has to come before the mode is set, because the files are read while the profiles are built.
  DataManager::SaveData(saved, "P1", "Sports_C");

  modes->SetActiveModeIndex(GameMode::FreeRoam);
  ASSERT_EQ(lists->activeProfiles.size(), 3u);
  const auto& sedan = *lists->GetGenericProfileByIndex(1);
  EXPECT_EQ(sedan.profileName, "Sedan_B");
  EXPECT_FALSE(sedan.isUnlocked);
  EXPECT_EQ(sedan.profileUnlockPrice, 5000);
  // One value per CarProfile slot, in the order of the record: 0 is speedForward and 9 is
  // bodyPart.
  ASSERT_EQ(sedan.values.size(), 10u);
  EXPECT_EQ(sedan.values[0].aName, "speedForward");
  EXPECT_EQ(sedan.values[0].aPerc, 5.0f);  // the scene's starting profile
  EXPECT_EQ(sedan.values[9].aName, "bodyPart");

  // Locked in the catalogue, but a profile file exists: shown unlocked with the file's slots.
  const auto sports = lists->GetGenericProfileByIndex(2);
  EXPECT_TRUE(sports->isUnlocked);
  // Gives a pointer into the profile itself, so writing through it changes the profile. An unknown
  // key gives null.
  GenericProfileAttribute* tires = lists->GetAttributeByKey(sports, "tirePart");
  ASSERT_NE(tires, nullptr);
  EXPECT_EQ(tires->aIndex, 1);
  EXPECT_EQ(tires->aColor, "1,0,0,1");
  EXPECT_EQ(tires->aType, GenericAttributeType::Part);
  EXPECT_EQ(lists->GetAttributeByKey(sports, "turbo"), nullptr);
  // The ten slots split into 3 upgrades and 7 parts. tirePart is among the parts although its file
  // says Upgrade.
  EXPECT_EQ(lists->GetGenericAttributesByTypeAndIndex(GenericAttributeType::Upgrade, 2).size(), 3u);
  EXPECT_EQ(lists->GetGenericAttributesByTypeAndIndex(GenericAttributeType::Part, 2).size(), 7u);
  EXPECT_EQ(cars->cars[2].profile.speedForward.index, 2);  // the entry now holds the loaded profile

  lists->playerIndex = 1;
  EXPECT_EQ(lists->GetCurrentActiveProfileForCurrentVehicle()->profileName, "Sedan_B");
  // Three profiles have the indices 0 to 2, so 3 is the first one past the end and gives null.
  EXPECT_EQ(lists->GetGenericProfileByIndex(3), nullptr);
}

TEST_F(VehicleCatalogueTest, SavedPurchaseStaysUnlockedAfterTheNextStart) {
  modes->SetActiveModeIndex(GameMode::FreeRoam);
  GenericProfileRef sedan = lists->GetGenericProfileByIndex(1);
  // Changes the shared profile in memory; the file appears only with SaveData below.
  sedan->isUnlocked = true;
  lists->GetAttributeByKey(sedan, "driveForce")->aIndex = 3;
  LogCapture log;
  // Turns the generic values back into a CarProfile and stores it under the profile's name, so
  // aIndex 3 of driveForce becomes driveForce.index 3 in the file.
  lists->SaveData(*sedan, GameModeType::Car);
  EXPECT_TRUE(log.Contains("Saving profile Sedan_B"));
  ASSERT_TRUE(DataManager::FileExists("P1", "Sedan_B"));
  EXPECT_EQ(DataManager::LoadData<CarProfile>("P1", "Sedan_B")->driveForce.index, 3);

  // With the entry reset to locked and default values, the unlocked state and the index 3 checked
  // below can come only from the file.
  cars->cars[1].isUnlocked = false;  // the scene's data says locked again at the next start
  cars->cars[1].profile = CarProfile{};
  lists->RefreshActiveProfileList(GameModeType::Car);
  EXPECT_TRUE(lists->GetGenericProfileByIndex(1)->isUnlocked);
  EXPECT_EQ(lists->GetAttributeByKey(lists->GetGenericProfileByIndex(1), "driveForce")->aIndex, 3);

  // A name the active list does not hold is not saved.
  GenericPlayerProfile stranger;
  // A real vehicle, but of the police list, while the car list is active.
  stranger.profileName = "Police_A";
  lists->SaveData(stranger, GameModeType::Car);
  EXPECT_TRUE(log.Contains("NADJE???"));
  EXPECT_FALSE(DataManager::FileExists("P1", "Police_A"));
  lists->SaveData(*sedan, GameModeType::Tank);  // other kinds save nothing
}

TEST_F(VehicleCatalogueTest, CarLookupByNameLeavesThePoliceListActive) {
  modes->SetActiveModeIndex(GameMode::PlayerPolice);
  // Searches the car list by rebuilding activeProfiles from it, but leaves activeList alone. From
  // here the two disagree: police is active, yet the three profiles are the cars'.
  GenericProfileRef found = lists->GetProfileForCarOnlyVehicleByTemplateName("Sports_C");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->profileUnlockPrice, 90000);
  EXPECT_EQ(lists->activeList.get(), police);
  EXPECT_EQ(lists->activeProfiles.size(), 3u);  // the car list's, until the caller rebuilds
  // The police list is active, yet its vehicle is not found: the search covers cars only.
  EXPECT_EQ(lists->GetProfileForCarOnlyVehicleByTemplateName("Police_A"), nullptr);
  // Rebuilds from the active list's own kind and so brings the two back in step, from three
  // profiles to one.
  lists->RefreshActiveProfileList(lists->activeList->listType);
  EXPECT_EQ(lists->activeProfiles.size(), 1u);
  // The handle keeps its profile alive after the list has dropped it, so a screen may hold one
  // across a rebuild.
  EXPECT_EQ(found->profileName, "Sports_C");  // still valid after the rebuild
}

TEST_F(VehicleCatalogueTest, ShowroomIndexAndTheSpawnerSeam) {
  modes->SetActiveModeIndex(GameMode::FreeRoam);
  // The valid range is 0 to 2. An index equal to the size is the edge case: it goes back to 0,
  // while 2 is kept.
  lists->playerIndex = 3;  // equal to the number of profiles
  EXPECT_EQ(lists->ResetPlayerIndexIfInvalid(), 0);
  lists->playerIndex = 2;
  EXPECT_EQ(lists->ResetPlayerIndexIfInvalid(), 2);

  // A stand-in showroom: the mode change puts a car on the turntable only while it exists.
  GameObject* showroom = GameObject::Create("Spawner");
  // A bare component is enough, since the seam needs it only as the owner whose lifetime it
  // follows.
  auto* spawner = showroom->AddComponent<Component>();
  int spawned = 0;
  // The first callback places the car and the second reports the showroom's index. Adding the bool
  // counts only placements asked for with rotation.
  ShowroomSeam::Install(spawner, [&](bool addRotation) { spawned += addRotation; }, [] { return 1; });
  modes->SetActiveModeIndex(GameMode::FreeRoam);
  EXPECT_EQ(spawned, 1);
  // playerIndex is still 2 here, but an installed showroom's index 1 wins.
  EXPECT_EQ(lists->GetCurrentActiveProfileForCurrentVehicle()->profileName, "Sedan_B");  // the showroom's index
  // No frame is stepped afterwards: the seam must stop calling the callbacks as soon as the owner
  // is destroyed.
  Destroy(showroom);
  modes->SetActiveModeIndex(GameMode::FreeRoam);
  EXPECT_EQ(spawned, 1);
  // Without a showroom the lookup falls back to lists->playerIndex, which is 2.
  EXPECT_EQ(lists->GetCurrentActiveProfileForCurrentVehicle()->profileName, "Sports_C");
}

TEST_F(VehicleCatalogueTest, BackupsAndDamagedFilesNeverChangeWhatIsUnlocked) {
  // Its own file would be Compact_A.json.json. A search by prefix would take Compact_A.json.bak
  // for it and unlock the car.
  cars->cars.push_back(Car("Compact_A.json", false, 100));  // a name that would match a careless side file
  CarProfile p;
  DataManager::SaveData(p, "P1", "Compact_A");
  p.health.index = 1;
  DataManager::SaveData(p, "P1", "Compact_A");  // leaves Compact_A.json.bak
  // Saved once only, so there is no earlier text to keep as a backup.
  DataManager::SaveData(p, "P1", "Sedan_B");
  folder.Write("DataCache/P1/Sedan_B.json", "{\"speedForward\": {\"index\": 2}, \"health\": ");  // cut off

  LogCapture log;
  modes->SetActiveModeIndex(GameMode::FreeRoam);
  EXPECT_TRUE(lists->GetGenericProfileByIndex(0)->isUnlocked);
  EXPECT_TRUE(lists->GetGenericProfileByIndex(1)->isUnlocked);  // the damaged file still proves the purchase
  EXPECT_TRUE(log.ContainsFragment("Sedan_B.json is damaged"));
  // The saved index was 1, but it was lost with the cut, so the fresh record's 0 is used.
  // Ownership survives the damage; the upgrades do not.
  EXPECT_EQ(lists->GetAttributeByKey(lists->GetGenericProfileByIndex(1), "health")->aIndex, 0);  // no backup
  EXPECT_FALSE(lists->GetGenericProfileByIndex(2)->isUnlocked);
  EXPECT_FALSE(lists->GetGenericProfileByIndex(3)->isUnlocked);
  // Counts the profiles of Compact_A and Sedan_B. The backup and the damaged copy set aside are
  // left out.
  EXPECT_EQ(DataManager::GetJsonStringsFromAllFiles("P1").size(), 2u);
}

// A component created in the same frame as the managers already finds the lists and the profile in its Start.
class EarlyReader : public Component {
 public:
  // Uses both instances without a null check, so both managers must exist before the first frame.
  void Start() override {
    lists = PlayerListManager::Instance()->listCount();
    cash = ProfileManager::Instance()->playerProfile.cashBalance;
  }
  // -1 means that Start has not run; 0 would look like an empty list or a fresh profile.
  int lists = -1, cash = -1;
};

TEST(VehicleCatalogueStart, ManagersStartBeforeTheirReaders) {
  // Declared first and so destroyed last, after the engine has shut down.
  TempDataFolder folder;
  PlayerProfile stored;
  stored.cashBalance = 321;
  DataManager::SaveData(stored, "P1", "Profile");
  Log::SetConsole(false);
  Engine::Init();
  // Created before the managers on purpose: if Start ran in order of creation, the reader would
  // come first and see no lists and no cash.
  auto* reader = GameObject::Create("Reader")->AddComponent<EarlyReader>();
  GameObject* root = GameObject::Create("PlayerListManager");
  root->AddComponent<PlayerListManager>();
  GameObject::Create("CarList", &root->transform())->AddComponent<PlayerList_Cars>();
  GameObject::Create("ProfileManager")->AddComponent<ProfileManager>();
  // A plain TEST has no StepFrames, so the clock is moved one sixtieth of a second by hand before
  // the frame.
  Engine::simulatedClock()->Advance(1.0 / 60);
  Engine::Frame();
  EXPECT_EQ(reader->lists, 1);
  EXPECT_EQ(reader->cash, 321);
  // Nothing above may return early, as a failing ASSERT would, or the engine would stay up for the
  // next test.
  Engine::Shutdown();
}

TEST_F(VehicleCatalogueTest, ManagersSurviveAndDuplicatesGo) {
  LogCapture log;
  // SetUp has already made a ModeManager, so this one is the duplicate; the first must remain the
  // instance.
  auto* second = GameObject::Create("ModeManager")->AddComponent<ModeManager>();
  EXPECT_TRUE(log.Contains("DESTROY"));
  EXPECT_TRUE(second->IsDestroyed());
  EXPECT_EQ(ModeManager::Instance(), modes);
  EXPECT_TRUE(GameObject::Create("PlayerListManager")->AddComponent<PlayerListManager>()->IsDestroyed());
  EXPECT_TRUE(modes->gameObject()->dontDestroyOnLoad());
  EXPECT_TRUE(lists->gameObject()->dontDestroyOnLoad());
}

}  // namespace

// M in the menu puts the mode back to free roam, a developer's shortcut: only with --dev.
class ModeResetKey : public EngineTest {};

TEST_F(ModeResetKey, WorksInTheMenuOnlyWithTheDevelopmentFlag) {
  TempDataFolder folder;
  ModeManager* modes = nullptr;
  // The run-wide manager is made once; the second menu load finds it.
  SceneManager::RegisterScene(1, "MainMenu", [&modes] {
    // Without this check the second load would make a duplicate, which is destroyed at once, and
    // modes would point to that instead of the surviving manager.
    if (modes) return;
    modes = GameObject::Create("ModeManager")->AddComponent<ModeManager>();
    modes->modeSettings = {{GameMode::FreeRoam, true, "Free Roam", "Vehicles", GameModeType::Car, GameModeType::Car},
                           {GameMode::Survival, true, "Survival", "Vehicles", GameModeType::Car, GameModeType::Car}};
  });
  for (const bool dev : {false, true}) {
    SCOPED_TRACE(dev ? "--dev" : "no flag");
    Options options;
    options.developmentKeys = dev;
    Options::SetCurrent(options);
    ASSERT_TRUE(SceneManager::LoadScene(1));
    // The scene's objects are looked at only after this frame, so modes is checked here and not
    // right after LoadScene.
    StepFrames(1);
    ASSERT_NE(modes, nullptr);
    // This menu has no PlayerListManager, so changing the mode has to work without one. Starting
    // from Survival makes a reset to free roam visible in each round.
    modes->SetActiveModeIndex(GameMode::Survival);
    // Held for one frame and then released for one, so that the second round sees a new press.
    Input::SetKey(KeyCode::M, true);
    StepFrames(1);
    Input::SetKey(KeyCode::M, false);
    StepFrames(1);
    EXPECT_EQ(modes->ActiveMode(), dev ? GameMode::FreeRoam : GameMode::Survival);
  }
  // The current options outlive the test, so the flag is cleared for the tests that follow.
  Options::SetCurrent(Options{});
}
