// The owned car's hub: which of its buttons work (paint is off in the player-police mode, a view not in
// the garage yet is off), next saves the car before the level selection starts the game, a view without
// its back button binds nothing, and every save from the garage keeps the car's six setup values.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "LogFragments.h"
#include "VehicleGarageFixture.h"
#include "data/DataManager.h"
#include "platform/ui/Button.h"
#include "vehicle/CarSetup.h"

namespace garage_test {
namespace {

class VehicleManageViewTest : public VehicleGarageFixture {
 protected:
  LogCapture log;
};

struct ButtonCase {
  const char* name;
  GameMode mode;
  bool partTwoViews;  // the tuning-parts and paint views are in the garage
  bool customize, paint;
};

class ManageButtonsTest : public VehicleManageViewTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ManageButtonsTest, WorkWhereTheirViewExistsAndPaintIsOffForThePolice) {
  const ButtonCase& c = GetParam();
  BuildGarage(c.mode);
  CountingView* parts = nullptr;
  if (c.partTwoViews) {
    parts = ui::CreateStretched("Parts View", selection->transform().parent())->AddComponent<CountingView>();
    manage->customizationView = parts;
    manage->coloringView = parts;
  }
  selection->OnNextButtonClick();
  EXPECT_EQ(menu->currentView.get(), manage);
  EXPECT_TRUE(manage->upgradeButton->interactable);
  EXPECT_EQ(manage->customizeButton->interactable, c.customize);
  EXPECT_EQ(manage->coloringButton->interactable, c.paint);

  if (parts) {
    manage->customizeButton->Click();
    EXPECT_EQ(menu->currentView.get(), parts);
    EXPECT_EQ(parts->inits, 1);
    menu->EnableView(manage);  // the parts view returns without re-initialising the hub
  }
  manage->upgradeButton->Click();
  EXPECT_EQ(menu->currentView.get(), upgrades);
  EXPECT_EQ(upgrades->inits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ManageButtonsTest,
    ::testing::Values(ButtonCase{"FreeRoamPartOne", GameMode::FreeRoam, false, false, false},
                      ButtonCase{"FreeRoamEveryView", GameMode::FreeRoam, true, true, true},
                      ButtonCase{"PlayerPoliceEveryView", GameMode::PlayerPolice, true, true, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(VehicleManageViewTest, NextSavesTheCarThenTheLevelSelectionStartsTheGame) {
  BuildGarage();
  const std::string car = profileAt(0).profileName;
  ASSERT_TRUE(profileAt(0).isUnlocked);
  ASSERT_FALSE(DataManager::FileExists(ProfileManager::BasePath(), car));
  selection->nextButton->Click();
  manage->nextButton->Click();
  EXPECT_TRUE(DataManager::FileExists(ProfileManager::BasePath(), car)) << "saved even though nothing changed";
  EXPECT_EQ(levels->inits, 1);
  EXPECT_EQ(menu->currentView.get(), manage) << "the level selection is initialised, not shown";

  manage->backButton->Click();
  EXPECT_EQ(menu->currentView.get(), selection);
  EXPECT_EQ(selection->vehicleCountText->text(), "1/" + std::to_string(carCount()));
}

TEST_F(VehicleManageViewTest, WithoutItsBackButtonNothingIsBound) {
  BuildGarage();
  manage->backButton = nullptr;
  manage->nextButton->onClick.RemoveAllListeners();
  manage->upgradeButton->onClick.RemoveAllListeners();
  manage->Init();
  EXPECT_EQ(CountFragment(log, "VehicleManagerView:::backButton reference not set!"), 1);
  manage->nextButton->Click();
  manage->upgradeButton->Click();
  EXPECT_EQ(levels->inits, 0);
  EXPECT_EQ(upgrades->inits, 0);
}

// The six setup values the car setup panel saves in a game.
const std::array<float, 6> kSetup{1.25f, 0.4f, 0.55f, 6.5f, 0.7f, 0.35f};

void FillSetup(CarProfile& profile) {
  for (std::size_t i = 0; i < kSetup.size(); ++i) CarSetup::ProfileField(profile, CarSetup::kTypes[i]) = kSetup[i];
}

void ExpectSetupSaved(const std::string& car) {
  auto file = DataManager::LoadData<CarProfile>(ProfileManager::BasePath(), car);
  ASSERT_TRUE(file);
  for (std::size_t i = 0; i < kSetup.size(); ++i)
    EXPECT_FLOAT_EQ(CarSetup::ProfileField(*file, CarSetup::kTypes[i]), kSetup[i])
        << CarSetup::FieldName(CarSetup::kTypes[i]);
}

TEST_F(VehicleManageViewTest, APurchaseKeepsTheCarsSetupValues) {
  BuildGarage();
  const int locked = FirstLocked();
  const std::string name = profileAt(locked).profileName;
  FillSetup(lists().ActiveCarList()->cars[static_cast<std::size_t>(locked)].profile);
  profiles().playerProfile.cashBalance = profileAt(locked).profileUnlockPrice;
  ShowVehicle(locked);
  selection->buyButton->Click();
  ExpectSetupSaved(name);
}

TEST_F(VehicleManageViewTest, SavingFromTheManagementViewKeepsTheCarsSetupValues) {
  // Saved in a game by the car setup panel; the garage loads them with the car's file.
  auto cars = Catalogue::LoadCars(Catalogue::Folder() / "cars.json");
  ASSERT_TRUE(cars);
  const std::string name = cars->front().templateName;
  CarProfile saved = cars->front().profile;
  FillSetup(saved);
  ASSERT_TRUE(DataManager::SaveData(saved, "P1", name));
  BuildGarage();
  selection->nextButton->Click();
  manage->nextButton->Click();
  ExpectSetupSaved(name);
}

}  // namespace
}  // namespace garage_test
