// The upgrade view on the real catalogue and real save files: prices by list position, buying with
// exactly enough and then too little, the last level and the maxed look, saved levels at or above their
// maximum, the pips of a car that follows a maxed one, and the way back to the management view.
#include <gtest/gtest.h>

#include <string>

#include "GarageFixture.h"
#include "LogFragments.h"
#include "garage/UpgradeBarUI.h"
#include "garage/UpgradeManager.h"
#include "garage/ShopManager.h"
#include "platform/input/Input.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace garage_test {
namespace {

class UpgradeViewTest : public GarageFixture {
 protected:
  void SetUp() override {
    GarageFixture::SetUp();
    BuildGarage();
  }
  UpgradeManager& upgrades() { return *UpgradeManager::Instance(); }
  UpgradeBarUI& bar(int i) {
    Ref<UpgradeBarUI>& b = i == 0 ? upgrades().upgradeBar1 : i == 1 ? upgrades().upgradeBar2 : upgrades().upgradeBar3;
    return *b;
  }
  int Level(int listIndex, const char* key) { return lists().GetAttributeByKey(lists().activeProfiles.at(listIndex), key)->aIndex; }
  /// How many pips are shown, and whether every pip has the maxed look.
  int ShownPips(UpgradeBarUI& b) {
    int n = 0;
    for (const Ref<Image>& pip : b.upgradeImages) n += pip->gameObject()->activeSelf();
    return n;
  }
  bool MaxedLook(UpgradeBarUI& b) {
    for (const Ref<Image>& pip : b.upgradeImages)
      if (pip->sprite != b.maxedOutSprite) return false;
    return true;
  }
};

TEST_F(UpgradeViewTest, EveryLevelCostsTheSameByListPositionAndEachBarSaysWhatALevelAdds) {
  const struct {
    int listIndex;
    const char* price;
  } cases[] = {{0, "$1500"}, {7, "$1570"}, {11, "$1610"}};
  cash() = 100000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listIndex);
    OpenUpgrades(c.listIndex);
    EXPECT_EQ(upgrades().playerProfile, lists().activeProfiles.at(c.listIndex));
    EXPECT_EQ(showroom->lastRotation, false);  // the car stands still while it is upgraded
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(bar(i).priceText->text(), c.price);
      EXPECT_TRUE(bar(i).buyButton->interactable);
    }
  }
  // The first car: top speed +6 %, drive force +8 %, capacity +10 % a level.
  OpenUpgrades(0);
  EXPECT_EQ(bar(0).upgradeNameText->text(), "TOP SPEED");
  EXPECT_EQ(bar(0).gainText->text(), "+6 % top speed");
  EXPECT_EQ(bar(1).gainText->text(), "+8 % acceleration");
  EXPECT_EQ(bar(2).gainText->text(), "+10 % durability");
  // Another language shows on the next frame, figures and all.
  Localization::SetCurrentLanguage("German");
  StepFrames(1);
  EXPECT_EQ(bar(0).upgradeNameText->text(), "HÖCHSTGESCHWINDIGKEIT");
  EXPECT_EQ(bar(0).gainText->text(), "+6 % Höchstgeschwindigkeit");
}

TEST_F(UpgradeViewTest, ThreeThousandBuysTwoLevelsThenNoBarSellsAnother) {
  cash() = 3000;
  OpenUpgrades(0);
  bar(0).buyButton->Click();
  // The other bars' buttons follow the balance at once, not only on the next opening.
  EXPECT_TRUE(bar(1).buyButton->interactable);
  bar(1).buyButton->Click();
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(Level(0, "speedForward"), 1);
  EXPECT_EQ(Level(0, "driveForce"), 1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(bar(i).buyButton->interactable);
    // A press the button did not stop (a script, a stale state) is checked again and buys nothing.
    bar(i).OnBuyButtonClicked();
  }
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(Level(0, "speedForward"), 1);
  EXPECT_EQ(Level(0, "health"), 0);
  EXPECT_EQ(ShownPips(bar(0)), 1);
  // Both the levels and the cash were written at the moment of purchase.
  const CarProfile saved = LoadCarProfile(0);
  EXPECT_EQ(saved.speedForward.index, 1);
  EXPECT_EQ(saved.driveForce.index, 1);
  EXPECT_EQ(saved.health.index, 0);
  auto profile = DataManager::LoadData<PlayerProfile>(ProfileManager::BasePath(), "Profile");
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->cashBalance, 0);
  // Back in the view with the list read again from the files: the levels bought are shown.
  lists().RefreshActiveProfileList(GameModeType::Car);
  OpenUpgrades(0);
  EXPECT_EQ(ShownPips(bar(0)), 1);
  EXPECT_EQ(ShownPips(bar(1)), 1);
  EXPECT_EQ(ShownPips(bar(2)), 0);
}

TEST_F(UpgradeViewTest, TheLastLevelMaxesTheBarAndTheSaveKeepsTheCarSetup) {
  SaveCarProfile(2, [](CarProfile& p) {
    p.speedForward.index = 2;
    p.tireFriction = 1.25f;
    p.driveBalance = 0.4f;
    p.tractionControlRatio = 0.7f;
    p.boostValue = 2.0f;
    p.steeringLimitRatio = 0.55f;
    p.steeringAssistRatio = 0.3f;
  });
  const CarProfile before = LoadCarProfile(2);
  cash() = 5000;
  OpenUpgrades(2);
  EXPECT_EQ(ShownPips(bar(0)), 2);
  EXPECT_FALSE(bar(0).upgradeImages[2]->gameObject()->activeSelf());
  EXPECT_FALSE(MaxedLook(bar(0)));

  bar(0).buyButton->Click();
  EXPECT_EQ(cash(), 5000 - 1520);
  EXPECT_EQ(ShownPips(bar(0)), 3);
  EXPECT_TRUE(MaxedLook(bar(0)));
  EXPECT_EQ(bar(0).priceText->text(), "MAXED OUT");
  EXPECT_FALSE(bar(0).buyButton->interactable);
  bar(0).OnBuyButtonClicked();
  EXPECT_EQ(cash(), 5000 - 1520);
  // The other bars still sell, at the car's price.
  EXPECT_TRUE(bar(1).buyButton->interactable);
  EXPECT_EQ(bar(1).priceText->text(), "$1520");

  CarProfile expected = before;
  expected.speedForward.index = 3;
  EXPECT_EQ(LoadCarProfile(2), expected);  // the six setup values and every other slot as they were
}

TEST_F(UpgradeViewTest, ASavedLevelAtOrAboveItsMaximumIsMaxedAndTheNextCarShowsItsOwnPips) {
  const struct {
    int savedLevel;
  } cases[] = {{3}, {5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.savedLevel);
    SaveCarProfile(1, [&](CarProfile& p) { p.health.index = c.savedLevel; });
    SaveCarProfile(0, [](CarProfile& p) { p.health.index = 1; });
    cash() = 100000;
    OpenUpgrades(1);
    EXPECT_EQ(bar(2).priceText->text(), "MAXED OUT");
    EXPECT_FALSE(bar(2).buyButton->interactable);
    EXPECT_EQ(ShownPips(bar(2)), 3);
    EXPECT_TRUE(MaxedLook(bar(2)));
    bar(2).OnBuyButtonClicked();
    upgrades().IncreaseUpgradeIndexByKey("health");
    EXPECT_EQ(cash(), 100000);
    EXPECT_EQ(Level(1, "health"), c.savedLevel);  // never a level past what was saved
    EXPECT_EQ(LoadCarProfile(1).health.index, c.savedLevel);

    // The bars are shared: the car below its maximum shows its one pip in the normal look and sells.
    OpenUpgrades(0);
    EXPECT_EQ(ShownPips(bar(2)), 1);
    EXPECT_FALSE(MaxedLook(bar(2)));
    EXPECT_EQ(bar(2).upgradeImages[0]->color, garage::kGreen);
    EXPECT_EQ(bar(2).priceText->text(), "$1500");
    EXPECT_TRUE(bar(2).buyButton->interactable);
  }
}

TEST_F(UpgradeViewTest, BackReturnsToTheManagementViewWhichPutsTheCarOnTheTurntableAgain) {
  OpenUpgrades(0);
  const int inits = manageView->inits;
  upgradeView->backButton->Click();
  EXPECT_EQ(menu->currentView.get(), manageView.get());
  EXPECT_EQ(manageView->inits, inits + 1);
  EXPECT_FALSE(upgradeView->IsOpen());

  // Without its link the view still goes back where the player came from.
  upgradeView->previousView = nullptr;
  menu->EnableView(mainView.get());
  menu->EnableView(upgradeView.get());
  upgradeView->Init();
  upgradeView->OnBackButtonClick();
  EXPECT_EQ(menu->currentView.get(), mainView.get());
}

TEST_F(UpgradeViewTest, KeysAloneBuyALevelAndGoBackAndTheShopReturnsByKeysToo) {
  Input::Reset();
  const auto press = [this](KeyCode key) {
    Input::SetKey(key, true);
    StepFrames(1);
    Input::SetKey(key, false);
    StepFrames(1);
  };
  FocusNavigator& focus = UiSystem::Get().focus();
  focus.SetVisible(true);
  cash() = 100000;
  OpenUpgrades(0);
  EXPECT_EQ(focus.focused(), bar(0).buyButton.get());
  press(KeyCode::Return);
  press(KeyCode::DownArrow);
  EXPECT_EQ(focus.focused(), bar(1).buyButton.get());
  press(KeyCode::Return);
  EXPECT_EQ(Level(0, "speedForward"), 1);
  EXPECT_EQ(Level(0, "driveForce"), 1);
  press(KeyCode::Escape);
  EXPECT_EQ(menu->currentView.get(), manageView.get());

  ShopManager::Instance()->OpenShopView();
  StepFrames(1);
  EXPECT_EQ(focus.focused(), ShopManager::Instance()->RVVideo10KButton.get());
  press(KeyCode::Escape);
  EXPECT_EQ(menu->currentView.get(), manageView.get());
}

TEST_F(UpgradeViewTest, AnEmptyVehicleListSellsNothing) {
  LogCapture log;
  cash() = 100000;
  OpenUpgrades(0);
  lists().activeProfiles.clear();
  OpenUpgrades(0);
  EXPECT_EQ(upgrades().playerProfile, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(bar(i).buyButton->interactable);
    EXPECT_EQ(bar(i).priceText->text(), "");  // nothing of the car shown before
    bar(i).OnBuyButtonClicked();
  }
  EXPECT_EQ(cash(), 100000);
  EXPECT_GE(CountFragment(log, "has no upgrade"), 3);
}

}  // namespace
}  // namespace garage_test
