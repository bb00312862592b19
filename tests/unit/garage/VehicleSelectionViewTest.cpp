// Browsing, buying and test-driving in the garage: the list wraps both ways, a price the balance meets is
// bought, one a single dollar short opens the shop and charges nothing, and a test drive starts only once
// its rewarded ad has been watched — whatever happened to the ad before, and never for a view that is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LogFragments.h"
#include "VehicleGarageFixture.h"
#include "data/DataManager.h"
#include "garage/GarageStyle.h"
#include "hud/LocalizedText.h"
#include "platform/sdk/MobileAds.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace garage_test {
namespace {

// Each channel may differ by just under 0.02, about five steps of 255, so a colour that a tween
// has brought to its end still matches. Alpha is not compared.
bool Near(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

// A null reference counts as not shown, and so does an active button under an inactive parent.
// EXPECT_FALSE(Shown(...)) therefore also passes for a button that does not exist.
bool Shown(const Ref<Button>& b) { return b && b->gameObject()->activeInHierarchy(); }

class VehicleSelectionViewTest : public VehicleGarageFixture {
 protected:
  // Looks the car up by its tag in the scene rather than through the showroom, so the tests see
  // what was really spawned. The empty string stands for no car.
  std::string CarOnShow() {
    GameObject* car = GameObject::FindWithTag("DummyCar");
    return car ? car->name() : "";
  }
  /// Runs the price's colour tween to its end.
  void SettleTints() { StepSeconds(0.2); }
  LogCapture log;
};

TEST_F(VehicleSelectionViewTest, BrowsingWrapsBothWaysAndTheChosenCarFollows) {
  BuildGarage();
  const int cars = carCount();
  // With two cars, previous and next from the first would land on the same one, and the last step
  // of this test needs index 2 to exist without wrapping.
  ASSERT_GT(cars, 2);
  ASSERT_EQ(showroom().playerIndex, 0);
  EXPECT_EQ(selection->vehicleCountText->text(), "1/" + std::to_string(cars));

  // The index counts from 0 and the label from 1: with 8 cars, previous on index 0 gives index 7
  // and the label "8/8".
  selection->negativeIndexButton->Click();
  EXPECT_EQ(showroom().playerIndex, cars - 1) << "previous on the first shows the last";
  EXPECT_EQ(lists().playerIndex, cars - 1);
  EXPECT_EQ(CarOnShow(), profileAt(cars - 1).profileName);
  EXPECT_EQ(selection->vehicleCountText->text(), std::to_string(cars) + "/" + std::to_string(cars));

  selection->positiveIndexButton->Click();
  EXPECT_EQ(showroom().playerIndex, 0) << "next on the last shows the first";
  EXPECT_EQ(lists().playerIndex, 0);
  selection->positiveIndexButton->Click();
  EXPECT_EQ(lists().playerIndex, 1);
  EXPECT_EQ(CarOnShow(), profileAt(1).profileName);
  // The frame lets any removal that waits for its end take place. After that, a car left behind by
  // one of the three steps would raise the count above one.
  StepFrames(1);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("DummyCar").size(), 1u);

  // Init again (back from the management view) binds each button once: one press, one step.
  selection->Init();
  selection->Init();
  selection->positiveIndexButton->Click();
  // The index stood at 1, so a single handler gives 2. A second handler left bound by the repeated
  // Init would carry it further on the same click.
  EXPECT_EQ(lists().playerIndex, 2);
}

class PurchaseTest : public VehicleSelectionViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(PurchaseTest, ExactlyEnoughOwnsTheCarAndOneShortOpensTheShop) {
  const int shortBy = GetParam();  // dollars the balance lacks
  BuildGarage();
  const int locked = FirstLocked();
  // Stops the test before a negative index could be used to look up a profile.
  ASSERT_GE(locked, 0);
  GenericPlayerProfile& car = profileAt(locked);
  const int price = car.profileUnlockPrice;
  // The balance goes in before the car is shown, because the colours checked below depend on it.
  // For a price of 500 the two runs hold 500 and 499.
  profiles().playerProfile.cashBalance = price - shortBy;
  ShowVehicle(locked);
  SettleTints();
  const bool affordable = shortBy == 0;
  // A balance equal to the price must already count as enough: a strict greater-than in the view
  // would give yellow and red in the first run.
  EXPECT_TRUE(Near(selection->buyButtonBackground->color, affordable ? garage::kGreen : garage::kYellow));
  EXPECT_TRUE(Near(selection->vehiclePriceText->color, affordable ? garage::kGreen : garage::kRed));
  EXPECT_EQ(selection->vehiclePriceText->text(), "$" + std::to_string(price));
  EXPECT_FALSE(selection->nextButton->interactable) << "a locked car goes no further";
  EXPECT_TRUE(Shown(selection->testDriveButton));

  selection->buyButton->Click();
  SettleTints();
  EXPECT_EQ(CountFragment(log, "OnBuyButtonClicked"), 1);
  if (affordable) {
    EXPECT_EQ(profiles().playerProfile.cashBalance, 0);
    EXPECT_TRUE(car.isUnlocked);
    EXPECT_TRUE(DataManager::FileExists(ProfileManager::BasePath(), car.profileName)) << "the purchase is saved";
    // Read back from disk, so the charge is proven in the saved player profile and not just in
    // memory. The car's unlock is stored apart, in a file named after the car.
    EXPECT_EQ(DataManager::LoadData<PlayerProfile>(ProfileManager::BasePath(), "Profile")->cashBalance, 0);
    EXPECT_EQ(selection->vehiclePriceText->text(), "OWNED");
    EXPECT_TRUE(Near(selection->vehiclePriceText->color, garage::kGreen));
    EXPECT_FALSE(Shown(selection->buyButton));
    EXPECT_FALSE(Shown(selection->testDriveButton));
    EXPECT_TRUE(selection->nextButton->interactable);
    EXPECT_TRUE(selection->ratePanel->activeSelf());
    // The handler is called directly because the button is hidden by now. The balance is already
    // 0, so another charge would show as a negative number.
    selection->OnBuyButtonClicked();
    EXPECT_EQ(profiles().playerProfile.cashBalance, 0) << "a late second press charges nothing more";
  } else {
    // This branch runs with shortBy at 1, so price - 1 is the balance set above. A larger
    // shortfall added to the suite would need price - shortBy here.
    EXPECT_EQ(profiles().playerProfile.cashBalance, price - 1) << "nothing charged";
    EXPECT_FALSE(car.isUnlocked);
    EXPECT_FALSE(DataManager::FileExists(ProfileManager::BasePath(), car.profileName));
    EXPECT_EQ(menu->currentView.get(), shop) << "the shop opens instead";
    EXPECT_EQ(menu->previousView.get(), selection) << "and returns to the cars";
  }
}

// The name depends only on whether the value is 0, so a third value would repeat "OneShort", and
// GoogleTest does not accept duplicate test names.
INSTANTIATE_TEST_SUITE_P(Balances, PurchaseTest, ::testing::Values(0, 1),
                         [](const auto& row) { return std::string(row.param == 0 ? "ExactlyEnough" : "OneShort"); });

TEST_F(VehicleSelectionViewTest, APurchaseThatCannotBeSavedChargesNothing) {
  BuildGarage();
  const int locked = FirstLocked();
  GenericPlayerProfile& car = profileAt(locked);
  profiles().playerProfile.cashBalance = car.profileUnlockPrice;
  ShowVehicle(locked);
  // The save folder cannot be made: a plain file stands where it belongs.
  std::filesystem::remove_all(data.path() / "DataCache" / "P1");
  // The old folder has to go first, since a file cannot be written where a directory stands. This
  // is done after the car is shown, so that the purchase is the step that meets the blocked path.
  data.Write("DataCache/P1", "not a folder");
  selection->buyButton->Click();
  EXPECT_EQ(profiles().playerProfile.cashBalance, car.profileUnlockPrice) << "the cash stays";
  EXPECT_FALSE(car.isUnlocked);
  // The unlocked flag is held both in the profile and in the active car list, and a failed save
  // must leave the two in agreement.
  EXPECT_FALSE(lists().ActiveCarList()->cars[static_cast<std::size_t>(locked)].isUnlocked);
  EXPECT_TRUE(Shown(selection->buyButton)) << "still for sale";
  EXPECT_EQ(CountFragment(log, "could not be saved, nothing is charged"), 1);
}

TEST_F(VehicleSelectionViewTest, AMissingEntryGoesBackToTheFirstCarAndAnEmptyListShowsNothing) {
  BuildGarage();
  // The slot stays in the list and only its profile is null, so index 3 is still within range and
  // a bounds check alone would not catch it. The list needs at least four entries.
  lists().activeProfiles[3] = nullptr;
  ShowVehicle(3);
  EXPECT_EQ(showroom().playerIndex, 0);
  EXPECT_EQ(lists().playerIndex, 0);
  EXPECT_EQ(CarOnShow(), profileAt(0).profileName);

  lists().activeProfiles.clear();
  selection->Init();
  // Init refreshes the view and SpawnVehicle the turntable; the list was emptied behind the back
  // of both.
  showroom().SpawnVehicle(true);
  StepFrames(1);
  EXPECT_EQ(GameObject::FindWithTag("DummyCar"), nullptr) << "no car on the turntable";
  EXPECT_EQ(selection->vehicleCountText->text(), "");
  EXPECT_FALSE(selection->vehiclePriceText->transform().parent()->gameObject()->activeSelf());
  EXPECT_FALSE(Shown(selection->buyButton));
  EXPECT_FALSE(Shown(selection->testDriveButton));
  EXPECT_FALSE(selection->ratePanel->activeSelf());
  for (const Ref<Button>& b : {selection->positiveIndexButton, selection->negativeIndexButton, selection->nextButton})
    EXPECT_FALSE(b->interactable);
  // The handlers are called directly because the buttons no longer take clicks. With a count of 0,
  // wrapping by remainder would divide by zero and count - 1 would give -1, so each handler has to
  // stop before its arithmetic.
  selection->OnPositiveIndexButtonClicked();
  selection->OnNegativeIndexButtonClicked();
  selection->OnBuyButtonClicked();
  EXPECT_EQ(lists().playerIndex, 0);
  EXPECT_GT(CountFragment(log, "the vehicle list is empty"), 0);
}

TEST_F(VehicleSelectionViewTest, KeysAloneBrowseBuyAndGoBack) {
  BuildGarage();
  profiles().playerProfile.cashBalance = 1000000;
  // The key is held for one frame and released for another, so that two presses of the same key in
  // a row count as two.
  const auto press = [this](KeyCode key) {
    Input::SetKey(key, true);
    StepFrames(1);
    Input::SetKey(key, false);
    StepFrames(1);
  };
  FocusNavigator& focus = UiSystem::Get().focus();
  focus.SetVisible(true);
  StepFrames(1);
  EXPECT_EQ(focus.focused(), selection->positiveIndexButton.get()) << "the focus starts on browsing";
  press(KeyCode::Return);
  EXPECT_EQ(lists().playerIndex, 1);
  // The steps below need a locked car, because an owned one hides both the buy and the test drive
  // button.
  ASSERT_FALSE(profileAt(1).isUnlocked);
  press(KeyCode::DownArrow);
  EXPECT_EQ(focus.focused(), selection->testDriveButton.get()) << "down from the right arrow: the nearest of the row";
  press(KeyCode::LeftArrow);
  EXPECT_EQ(focus.focused(), selection->buyButton.get());
  press(KeyCode::Return);
  EXPECT_TRUE(profileAt(1).isUnlocked) << "bought by keys";
  press(KeyCode::Escape);
  EXPECT_EQ(menu->currentView.get(), modes) << "Escape goes back to the mode selection";
}

TEST_F(VehicleSelectionViewTest, EveryLabelOfTheVehicleViewsIsATermInEveryLanguage) {
  BuildGarage();
  int labels = 0;
  // The casts give both pointers one type, which a braced list in a range-for needs.
  for (MenuViewBase* view : {static_cast<MenuViewBase*>(selection), static_cast<MenuViewBase*>(manage)}) {
    for (LocalizedText* label : view->gameObject()->GetComponentsInChildren<LocalizedText>(true)) {
      SCOPED_TRACE(label->term);
      ++labels;
      // A term can exist and still have no text in one of the languages, so each language is
      // checked separately as well.
      EXPECT_TRUE(Localization::HasTerm(label->term));
      for (const std::string& language : Localization::Languages()) {
        Localization::SetCurrentLanguage(language);
        EXPECT_FALSE(Localization::Get(label->term).empty()) << language;
      }
    }
  }
  // Without a lower bound the test would pass with nothing checked if the search found no labels.
  EXPECT_GE(labels, 9);
}

// ---- test drives ----

struct AdCase {
  const char* name;
  const char* variable;  // the ads SDK's setting, or none
  const char* value;
  // The expected outcome: whether the TestDrive key is written and the game scene loads.
  bool drives;
};

class TestDriveTest : public VehicleSelectionViewTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(TestDriveTest, StartsOnlyWhenTheRewardedAdIsWatched) {
  // Set before the garage is built, so that the first ad is already loaded under this setting. A
  // null variable leaves the defaults in place.
  if (GetParam().variable) env.Set(GetParam().variable, GetParam().value);
  BuildGarage();
  StepSeconds(2.0);  // the SDK is ready and its first rewarded ad has loaded (or failed)
  const int locked = FirstLocked();
  ShowVehicle(locked);
  selection->testDriveButton->Click();
  EXPECT_EQ(CountFragment(log, "OnTestDriveButtonClicked"), 1);
  const Ref<MainMenuManager> garage = menu;  // gone with the menu scene once the game has loaded
  StepSeconds(12.0);  // the whole ad
  EXPECT_EQ(PlayerPrefs::HasKey("TestDrive"), GetParam().drives);
  // After 12 seconds the change of scene may be under way or complete, so either counts. The
  // reference is tested first because the manager goes away with its scene.
  EXPECT_EQ((garage && garage->leaving()) || SceneManager::activeSceneIndex() == 2, GetParam().drives)
      << "the garage is leaving for the game, or has left";
  // Gives a scene change that has begun time to finish, so the checks below can ask for scene 2
  // itself.
  StepSeconds(1.5);
  if (GetParam().drives) {
    EXPECT_EQ(PlayerPrefs::GetInt("TestDrive"), 1);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 2) << "the game starts";
    EXPECT_EQ(lists().playerIndex, locked) << "with the locked car on show";
  } else {
    EXPECT_NE(SceneManager::activeSceneIndex(), 2);
  }
}

// The rows cover an ad watched to its end, one shown but closed too soon, and none to show at all;
// only the first may write the key.
INSTANTIATE_TEST_SUITE_P(Ads, TestDriveTest,
                         ::testing::Values(AdCase{"Watched", nullptr, nullptr, true},
                                           AdCase{"ClosedEarly", "WRECKWAY_ADS_REWARDED", "close", false},
                                           AdCase{"NoFill", "WRECKWAY_ADS_FILL", "none", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(VehicleSelectionViewTest, AnAdClosedWithoutRewardLeavesTheButtonWorkingForTheNextPress) {
  // Keeps the ad open until the test closes it, so the test decides how long it was watched.
  env.Set("WRECKWAY_ADS_AUTOCLOSE", "0");
  BuildGarage();
  StepSeconds(2.0);
  ShowVehicle(FirstLocked());
  selection->testDriveButton->Click();
  StepFrames(2);
  ASSERT_TRUE(MobileAds::IsFullScreenAdShowing());
  MobileAds::CloseFullScreenAd();  // the player gives up half-way
  // Long enough for a wrongly granted drive to show itself and for the next ad to load.
  StepSeconds(2.0);
  EXPECT_FALSE(PlayerPrefs::HasKey("TestDrive"));

  selection->testDriveButton->Click();
  StepFrames(2);
  ASSERT_TRUE(MobileAds::IsFullScreenAdShowing()) << "a fresh ad is there for the next press";
  // This time the ad stays up for 10.5 seconds before it is closed, against two frames for the
  // first, and that earns the reward.
  StepSeconds(10.5);
  MobileAds::CloseFullScreenAd();
  StepSeconds(1.5);
  EXPECT_EQ(PlayerPrefs::GetInt("TestDrive"), 1);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 2);
}

TEST_F(VehicleSelectionViewTest, ARewardForAViewThatIsGoneIsDropped) {
  BuildGarage();
  StepSeconds(2.0);
  ShowVehicle(FirstLocked());
  selection->testDriveButton->Click();
  StepFrames(2);
  ASSERT_TRUE(MobileAds::IsFullScreenAdShowing());
  // Only the view is destroyed, while its ad is still on screen. The ad then runs its full length,
  // as in the watched case, so a reward arrives with no view left to act on it; the menu is still
  // there to be asked whether it is leaving.
  Destroy(selection->gameObject());
  StepSeconds(12.0);
  EXPECT_FALSE(PlayerPrefs::HasKey("TestDrive"));
  EXPECT_FALSE(menu->leaving());
}

}  // namespace
}  // namespace garage_test
