// The shop on the local ads SDK and the simulated clock: the rewarded cash is paid once per menu visit
// when the ad is watched to the end, an ad closed early pays nothing and the button still works, no ad
// manager means nothing happens, a reward arriving after the shop is gone is dropped, and back returns to
// the view that opened the shop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "GarageFixture.h"
#include "LogFragments.h"
#include "garage/ShopManager.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/MobileAds.h"
#include "services/AdManager.h"

namespace garage_test {
namespace {

class ShopViewTest : public GarageFixture {
 protected:
  void SetUp() override {
    GarageFixture::SetUp();
    const char* old = std::getenv("WRECKWAY_DEVICE_MEMORY_MB");
    if (old) oldMemory = old;
    setenv("WRECKWAY_DEVICE_MEMORY_MB", "4096", 1);
  }
  void TearDown() override {
    if (oldMemory)
      setenv("WRECKWAY_DEVICE_MEMORY_MB", oldMemory->c_str(), 1);
    else
      unsetenv("WRECKWAY_DEVICE_MEMORY_MB");
    GarageFixture::TearDown();
  }
  /// The garage with the run-wide ad manager ready and its first rewarded ad loaded.
  void BuildWithAds() {
    AdManager::CreateRunWide();
    BuildGarage();
    StepSeconds(2.0);
    ASSERT_TRUE(AdManager::Instance()->currentRewarded() && AdManager::Instance()->currentRewarded()->IsLoaded());
  }
  ShopManager& shop() { return *ShopManager::Instance(); }
  Button& rewardButton() { return *shop().RVVideo10KButton; }
  void OpenShop() {
    shop().OpenShopView();
    StepFrames(1);
  }
  /// Presses the rewarded-cash button and lets the ad play to its end (headless ads close themselves).
  void WatchToTheEnd() {
    rewardButton().Click();
    StepSeconds(12.0);
  }

  std::optional<std::string> oldMemory;
  LogCapture log;
};

TEST_F(ShopViewTest, AnAdWatchedToTheEndPaysTenThousandOncePerVisit) {
  BuildWithAds();
  cash() = 250;
  OpenShop();
  WatchToTheEnd();
  EXPECT_EQ(cash(), 10250);
  EXPECT_FALSE(rewardButton().interactable);
  EXPECT_EQ(CountFragment(log, "OnRVButtonClicked"), 1);

  // Neither the button nor a direct call shows another ad or pays again on this visit.
  rewardButton().Click();
  shop().OnRVButtonClicked();
  StepSeconds(12.0);
  shop().OnRV10KSuccess();
  EXPECT_EQ(cash(), 10250);
  EXPECT_EQ(CountFragment(log, "OnRVButtonClicked"), 1);
  auto saved = DataManager::LoadData<PlayerProfile>(ProfileManager::BasePath(), "Profile");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->cashBalance, 10250);
}

TEST_F(ShopViewTest, TheNextVisitOfTheMenuOffersTheRewardAgain) {
  AdManager::CreateRunWide();
  SceneManager::RegisterScene(1, "MainMenu", [this] { BuildGarageObjects(); });
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE(visit);
    SceneManager::LoadScene(1);
    StepSeconds(2.0);  // the scene's fresh rewarded ad loads
    ASSERT_NE(ShopManager::Instance(), nullptr);
    if (visit == 1) cash() = 0;
    EXPECT_TRUE(rewardButton().interactable);
    OpenShop();
    WatchToTheEnd();
    EXPECT_EQ(cash(), 10000 * visit);
    EXPECT_FALSE(rewardButton().interactable);
  }
}

TEST_F(ShopViewTest, AnAdClosedEarlyPaysNothingAndTheNextPressStillPays) {
  BuildWithAds();
  cash() = 0;
  OpenShop();
  rewardButton().Click();
  StepSeconds(2.0);
  ASSERT_TRUE(MobileAds::IsFullScreenAdShowing());
  MobileAds::CloseFullScreenAd();
  StepSeconds(12.0);
  EXPECT_EQ(cash(), 0);
  EXPECT_TRUE(rewardButton().interactable);

  WatchToTheEnd();
  EXPECT_EQ(cash(), 10000);
  EXPECT_FALSE(rewardButton().interactable);
}

TEST_F(ShopViewTest, WithoutAnAdManagerTheButtonDoesNothing) {
  BuildGarage();
  ASSERT_EQ(AdManager::Instance(), nullptr);
  cash() = 0;
  OpenShop();
  WatchToTheEnd();
  EXPECT_EQ(cash(), 0);
  EXPECT_TRUE(rewardButton().interactable);
  EXPECT_EQ(CountFragment(log, "OnRVButtonClicked"), 0);
}

TEST_F(ShopViewTest, ARewardArrivingAfterTheShopIsGoneIsDropped) {
  BuildWithAds();
  cash() = 0;
  OpenShop();
  rewardButton().Click();
  StepSeconds(1.0);
  Destroy(shop().gameObject());  // the menu left behind the ad
  StepSeconds(12.0);
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(CountFragment(log, "the reward's receiver is gone"), 1);
}

TEST_F(ShopViewTest, BackReturnsToTheViewThatOpenedTheShop) {
  BuildGarage();
  // The menu's shop button by the cash bar, bound when the shop manager starts.
  Button* shopButton = ui::CreateButton("Shop Button", &mainView->transform(), "$", {1.0f, 1.0f}, {-60.0f, -40.0f},
                                        {80.0f, 60.0f}, garage::kAction);
  shop().shopButtons.push_back(shopButton);
  shop().Init();
  shop().Init();  // bound again: still one handler

  const struct {
    const char* opener;
    MenuViewBase* view;
  } cases[] = {{"main view", mainView.get()}, {"management view", manageView.get()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opener);
    menu->EnableView(c.view);
    StepFrames(1);
    const int inits = manageView->inits;
    if (c.view == mainView.get())
      shopButton->Click();
    else
      shop().OpenShopView();
    EXPECT_EQ(menu->currentView.get(), shopView.get());
    EXPECT_EQ(menu->previousView.get(), c.view);
    StepFrames(1);
    shopView->backButton->Click();
    EXPECT_EQ(menu->currentView.get(), c.view);
    EXPECT_EQ(manageView->inits, inits);  // the view returned to is not initialised again
  }

  // Opened again while shown, the shop still goes back to its opener, never to itself.
  shop().OpenShopView();
  shop().OpenShopView();
  shop().CloseShopView();
  EXPECT_EQ(menu->currentView.get(), manageView.get());
}

}  // namespace
}  // namespace garage_test
