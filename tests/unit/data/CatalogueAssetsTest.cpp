// The game's own catalogue data: the car and police lists, the template list and the mode settings.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "EngineTest.h"
#include "TempDataFolder.h"
#include "data/Catalogue.h"
#include "data/ModeManager.h"
#include "data/PlayerListManager.h"
#include "data/PlayerList_Cars.h"
#include "data/ProfileManager.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Resources.h"
#include "content/vehicles/VehicleTemplates.h"

namespace {

// The position in this list is the class number the order check uses: compact is 0, sports is 8.
// Moving a name changes the order the car list has to follow.
const std::vector<std::string> bodyStyles{"compact", "hatchback", "sedan", "van", "pickup",
                                          "suv",     "truck",     "muscle", "sports"};  // by class, cheapest first

TEST(CatalogueAssets, ListsAreCompleteAndMatchTheTemplates) {
  LogCapture log;
  const auto cars = Catalogue::LoadCars(Catalogue::Folder() / "cars.json");
  const auto police = Catalogue::LoadCars(Catalogue::Folder() / "police.json");
  const auto templates = Catalogue::LoadTemplates(Catalogue::Folder() / "vehicle_templates.json");
  // The lists are dereferenced from here on, so a file that failed to load has to end the test
  // now.
  ASSERT_TRUE(cars && police && templates);
  EXPECT_FALSE(log.HasErrors());

  // Traffic draws its models from the indices 5 to 31 of the car list.
  ASSERT_GE(cars->size(), 32u);
  ASSERT_GE(police->size(), 3u);
  EXPECT_TRUE(cars->front().isUnlocked);
  EXPECT_EQ(cars->front().price, 0);
  EXPECT_TRUE(police->front().isUnlocked);

  std::map<std::string, VehicleTemplateEntry> byName;
  // A repeated name makes emplace return false and fails here by name; the map alone would
  // silently keep the first entry.
  for (const auto& t : *templates) EXPECT_TRUE(byName.emplace(t.templateName, t).second) << t.templateName;
  EXPECT_EQ(byName.size(), cars->size() + police->size());

  const struct {
    const std::vector<PlayerCar>* list;
    const char* folder;
    GameModeType kind;
  } lists[] = {{&*cars, "Vehicles", GameModeType::Car}, {&*police, "Police", GameModeType::Police}};
  for (const auto& l : lists) {
    int lastClass = 0, lastPrice = 0;
    std::map<int, std::pair<int, int>> priceRangeByClass;
    for (const PlayerCar& car : *l.list) {
      SCOPED_TRACE(car.templateName);
      // Must stop the test for an unknown name: the operator[] below would otherwise insert an
      // empty entry and the later checks would blame the wrong thing.
      ASSERT_TRUE(byName.count(car.templateName));
      const auto& t = byName[car.templateName];
      EXPECT_EQ(t.folder, l.folder);
      EXPECT_EQ(car.playerType, l.kind);
      const auto style = std::find(bodyStyles.begin(), bodyStyles.end(), t.bodyStyle);
      // Guards the subtraction below, where a style missing from the list would count as class 9.
      ASSERT_NE(style, bodyStyles.end());
      // The police list is exempt from the order by class and price.
      if (l.kind == GameModeType::Car) {
        // The car list runs by class, prices rising with it.
        const int cls = static_cast<int>(style - bodyStyles.begin());
        EXPECT_GE(cls, lastClass);
        // An unlocked car only needs a price of 0 or more, which lets the free first car pass
        // while lastPrice is still 0. A locked car must cost strictly more than the one before it:
        // after 500, another 500 fails.
        EXPECT_GT(car.price, car.isUnlocked ? -1 : lastPrice);
        lastClass = cls;
        lastPrice = car.price;
      }
      EXPECT_GT(car.profile.speedForward.percValue, 0.0f);
      EXPECT_GT(car.profile.driveForce.percValue, 0.0f);
      EXPECT_GT(car.profile.health.percValue, 0.0f);
      EXPECT_EQ(car.profile.bodyPart.type, GenericAttributeType::Part);
      // -1 is what a profile holds when no tuning value was given, so catalogue entries must leave
      // the friction unset.
      EXPECT_EQ(car.profile.tireFriction, -1.0f);
    }
  }
}

TEST(CatalogueAssets, EveryModeHasItsSettings) {
  LogCapture log;
  const auto modes = Catalogue::LoadModes(Catalogue::Folder() / "modes.json");
  ASSERT_TRUE(modes);
  EXPECT_FALSE(log.HasErrors());
  std::set<GameMode> seen;
  for (const ModeSettings& m : *modes) {
    SCOPED_TRACE(m.modeName);
    // insert reports false for a mode already seen. Together with the count after the loop, this
    // demands six different modes, not just six entries.
    EXPECT_TRUE(seen.insert(m.gameMode).second);
    EXPECT_FALSE(m.modeName.empty());
    // Only the player-police mode takes its player from the police side; the enemy type stays Car
    // in that mode too.
    const bool police = m.gameMode == GameMode::PlayerPolice;
    EXPECT_EQ(m.modeTemplateDir, police ? "Police" : "Vehicles");
    EXPECT_EQ(m.playerType, police ? GameModeType::Police : GameModeType::Car);
    EXPECT_EQ(m.enemyType, GameModeType::Car);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(CatalogueAssets, TemplatePathsAreTheTemplateList) {
  // Every path a catalogue entry is loaded from is a template the list asks the content to build.
  const auto templates = Catalogue::LoadTemplates(Catalogue::Folder() / "vehicle_templates.json");
  ASSERT_TRUE(templates);
  std::set<std::string> listed;
  for (const auto& t : *templates) listed.insert("Player/" + t.folder + "/" + t.templateName);
  const auto required = Catalogue::RequiredTemplatePaths();
  // Comparing sets ignores order and repeats but fails in both directions: for a required path
  // that is not listed, and for a listed template that nothing requires.
  EXPECT_EQ(std::set<std::string>(required.begin(), required.end()), listed);
  EXPECT_TRUE(listed.count("Player/Police/Police_Cruiser"));
  EXPECT_TRUE(listed.count("Player/Vehicles/Compact_Pico"));
}

// Every entry resolves to a template under every path form it is loaded with.
TEST(CatalogueAssets, EveryEntryResolvesToATemplate) {
  // Starts from an empty registry, so that a path resolves only through what
  // RegisterVehicleResources adds, not through leftovers of another test.
  Resources::Clear();
  RegisterVehicleResources();
  const auto cars = Catalogue::LoadCars(Catalogue::Folder() / "cars.json");
  const auto police = Catalogue::LoadCars(Catalogue::Folder() / "police.json");
  const auto modes = Catalogue::LoadModes(Catalogue::Folder() / "modes.json");
  ASSERT_TRUE(cars && police && modes);
  std::vector<std::string> paths = Catalogue::RequiredTemplatePaths();
  for (const auto& car : *cars) paths.push_back("Player/Vehicles/" + car.templateName);
  for (const auto& car : *police) paths.push_back("Player/Police/" + car.templateName);
  // Builds the paths from each mode's own folder and player type, so a mode that pairs the police
  // list with the Vehicles folder fails here. Many paths repeat earlier ones, which only costs a
  // second lookup.
  for (const auto& mode : *modes)
    for (const auto& car : mode.playerType == GameModeType::Police ? *police : *cars)
      paths.push_back("Player/" + mode.modeTemplateDir + "/" + car.templateName);
  // Traffic outside the player-police mode draws its models from these indices of the car list.
  for (std::size_t i : {5u, 15u, 16u, 20u, 21u, 22u, 23u, 26u, 27u, 28u, 29u, 31u}) {
    ASSERT_LT(i, cars->size());
    EXPECT_EQ(cars->at(i).playerType, GameModeType::Car);
    paths.push_back("Player/Vehicles/" + cars->at(i).templateName);
  }
  // Opened after the paths are gathered, so the error check below covers the lookups alone.
  LogCapture log;
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(Resources::Exists(path));
    EXPECT_NE(Resources::Load(path), nullptr);
  }
  EXPECT_FALSE(log.HasErrors());
  Resources::Clear();
}

TEST(CatalogueAssets, BadAssetFilesNameTheFileAndTheField) {
  TempDataFolder folder;
  // Two kinds of damage with different outcomes: a field of the wrong type is logged and falls
  // back to its default, here price 0, while the list still loads. JSON that is cut off yields no
  // list at all, like an absent file.
  folder.Write("cars.json", R"({"cars": [{"templateName": "X", "price": "cheap"}]})");
  folder.Write("broken.json", R"({"cars": [)");
  LogCapture log;
  const auto cars = Catalogue::LoadCars(folder.path() / "cars.json");
  ASSERT_TRUE(cars);
  EXPECT_EQ(cars->at(0).price, 0);
  EXPECT_TRUE(log.ContainsFragment("Catalogue: cars.json, cars[0].price: expected a whole number"));
  EXPECT_FALSE(Catalogue::LoadCars(folder.path() / "broken.json"));
  EXPECT_FALSE(Catalogue::LoadCars(folder.path() / "absent.json"));
  EXPECT_TRUE(log.ContainsFragment("broken.json is not a catalogue file"));
  EXPECT_TRUE(log.ContainsFragment("cannot read absent.json"));
}

class CatalogueManagersTest : public EngineTest {
 protected:
  // The test framework builds a new fixture for each test, so each one gets its own temporary data
  // folder and sees no records saved by another.
  TempDataFolder folder;
};

TEST_F(CatalogueManagersTest, MenuManagersComeFromTheCatalogue) {
  Catalogue::CreateManagers();
  StepFrames(1);
  ModeManager* modes = ModeManager::Instance();
  PlayerListManager* lists = PlayerListManager::Instance();
  ASSERT_TRUE(modes && lists);
  EXPECT_EQ(lists->listCount(), 2);
  // Changing the mode must also swap activeProfiles in the list manager: the police entries here,
  // then at least 32 car entries for Delivery.
  modes->SetActiveModeIndex(GameMode::PlayerPolice);
  EXPECT_EQ(lists->activeProfiles.size(), lists->GetListByType(GameModeType::Police)->ConvertToGeneric().size());
  modes->SetActiveModeIndex(GameMode::Delivery);
  EXPECT_GE(lists->activeProfiles.size(), 32u);
  EXPECT_TRUE(lists->activeProfiles[0]->isUnlocked);
  EXPECT_FALSE(lists->activeProfiles[31]->isUnlocked);

  Catalogue::CreateManagers();  // the menu loaded a second time
  StepFrames(1);
  // The first managers must win. A second set that replaced them would change these pointers, and
  // one that stayed beside them would leave four car lists instead of two.
  EXPECT_EQ(ModeManager::Instance(), modes);
  EXPECT_EQ(PlayerListManager::Instance(), lists);
  EXPECT_EQ(FindObjectsOfType<PlayerList_Cars>().size(), 2u);
}

TEST_F(CatalogueManagersTest, ProfileAndChoiceSurviveTheGameAndTheReturnToTheMenu) {
  // The builder runs at every load of scene 1, so returning to the menu calls CreateManagers again
  // while the first managers are still alive.
  SceneManager::RegisterScene(1, "MainMenu", [] { Catalogue::CreateManagers(); });
  SceneManager::RegisterScene(2, "Gameplay", [] { GameObject::Create("Gameplay"); });
  ASSERT_TRUE(SceneManager::LoadScene(1));
  StepFrames(2);
  ProfileManager* profile = ProfileManager::Instance();
  ASSERT_NE(profile, nullptr);
  ModeManager::Instance()->SetActiveModeIndex(GameMode::Survival);
  PlayerListManager::Instance()->playerIndex = 7;

  SceneManager::LoadScene(2);
  StepFrames(2);
  ASSERT_EQ(PlayerListManager::Instance()->activeGameMode, GameMode::Survival);
  // The car list and the active profiles must line up index by index, since one playerIndex is
  // used for both: entry 7 has to name the same car in each.
  EXPECT_EQ(PlayerListManager::Instance()->ActiveCarList()->cars.at(7).templateName,
            PlayerListManager::Instance()->activeProfiles.at(7)->profileName);
  ProfileManager::Instance()->AddCash(7250);  // the end panel pays out

  // Captures from the return to the menu onwards, so the DESTROY line checked at the end cannot
  // come from the first load.
  LogCapture log;
  SceneManager::LoadScene(1);
  StepFrames(2);
  EXPECT_EQ(ProfileManager::Instance(), profile);  // the same profile object, not reloaded
  // The balance equals the payout exactly, so it started at 0 in the new data folder and was paid
  // only once.
  EXPECT_EQ(profile->playerProfile.cashBalance, 7250);
  EXPECT_EQ(PlayerListManager::Instance()->playerIndex, 7);
  EXPECT_EQ(FindObjectsOfType<ProfileManager>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<ModeManager>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<PlayerList_Cars>().size(), 2u);
  EXPECT_TRUE(log.Contains("DESTROY"));
}

}  // namespace
