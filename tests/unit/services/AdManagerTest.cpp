// The ad manager against the local ads SDK on the simulated clock: start-up by device memory, the banner's
// life, the one interstitial per break, the rewarded ad's reward and what follows a refusal or a failure,
// and the full-screen hold on game time and input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "LogFragments.h"
#include "ScopedEnv.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/sdk/MobileAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "services/AdManager.h"

namespace {

/// Canvases of that name still standing (the house-ad panels are canvases of their own).
int CountCanvases(const std::string& name) {
  int n = 0;
  for (Canvas* canvas : FindObjectsOfType<Canvas>(true)) n += canvas->gameObject()->name() == name && !canvas->gameObject()->IsDestroyed();
  return n;
}

class AdManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    env.Set("WRECKWAY_DEVICE_MEMORY_MB", "4096");
  }

  /// The run-wide manager after its first frame (the SDK still initialising).
  AdManager* Create() {
    AdManager::CreateRunWide();
    StepFrames(1);
    return AdManager::Instance();
  }
  /// The manager with the SDK initialised and its first ads answered.
  AdManager* CreateReady() {
    AdManager* ads = Create();
    StepSeconds(2.0);
    return ads;
  }

  ScopedEnv env;
  LogCapture log;
};

TEST_F(AdManagerTest, DeviceMemoryDecidesWhetherAdsStartAndNothingWorksBeforeTheSdkIsReady) {
  const struct {
    int memoryMb;
    bool starts;
  } cases[] = {{2599, false}, {2600, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memoryMb);
    TearDown();
    EngineTest::SetUp();
    LogCapture capture;
    env.Set("WRECKWAY_DEVICE_MEMORY_MB", std::to_string(c.memoryMb));
    AdManager* ads = Create();
    ASSERT_NE(ads, nullptr);
    // Asked for before the SDK has reported its end: nothing is created and no callback is kept.
    bool paid = false;
    ads->RequestInterstitial();
    ads->RequestRewarded();
    ads->DisplayBanner();
    ads->DisplayRewarded([&] { paid = true; });
    EXPECT_EQ(ads->currentInterstitial(), nullptr);
    EXPECT_EQ(ads->currentRewarded(), nullptr);
    EXPECT_EQ(ads->currentBanner(), nullptr);

    StepSeconds(2.0);
    EXPECT_TRUE(capture.Contains("Device RAM: " + std::to_string(c.memoryMb)));
    EXPECT_EQ(capture.Contains("Device RAM: " + std::to_string(c.memoryMb) +
                               ". Low spec device = stopping ad initialization. Have fun playing."),
              !c.starts);
    EXPECT_EQ(ads->isInitialized(), c.starts);
    EXPECT_EQ(capture.Contains("HouseAds = Ready"), c.starts);
    EXPECT_EQ(ads->currentInterstitial() && ads->currentInterstitial()->IsLoaded(), c.starts);
    EXPECT_EQ(ads->currentRewarded() && ads->currentRewarded()->IsLoaded(), c.starts);
    // The early DisplayRewarded left no callback behind for a later reward.
    if (c.starts) {
      ads->currentRewarded()->Show();
      StepSeconds(12.0);
      EXPECT_TRUE(capture.Contains("HandleRewardedAdRewarded event received"));
    }
    EXPECT_FALSE(paid);
    EXPECT_FALSE(capture.HasErrors());
  }
}

TEST_F(AdManagerTest, TheRunHasOneManagerThatOutlivesSceneLoads) {
  SceneManager::RegisterScene(0, "First", [] { AdManager::CreateRunWide(); });
  SceneManager::RegisterScene(1, "Second", [] { AdManager::CreateRunWide(); });
  SceneManager::LoadScene(0);
  StepSeconds(2.0);
  AdManager* ads = AdManager::Instance();
  ASSERT_TRUE(ads && ads->isInitialized());
  const auto firstInterstitial = ads->currentInterstitial();

  SceneManager::LoadScene(1);
  StepFrames(2);
  EXPECT_EQ(AdManager::Instance(), ads);
  EXPECT_EQ(FindObjectsOfType<AdManager>(true).size(), 1u);
  EXPECT_TRUE(log.Contains("OnSceneLoaded: Second"));
  // A fresh interstitial per scene, although the last one was never shown.
  EXPECT_NE(ads->currentInterstitial().get(), firstInterstitial.get());
  EXPECT_TRUE(firstInterstitial->IsDestroyed());
}

TEST_F(AdManagerTest, BannerShowsOnceLoadedOneAtATimeAndIsDestroyedOnce) {
  AdManager* ads = CreateReady();
  ads->DisplayBanner();
  const auto first = ads->currentBanner();
  ads->DisplayBanner();
  EXPECT_TRUE(first->IsDestroyed());
  EXPECT_EQ(CountCanvases("House Ad Banner"), 0);  // not before it has loaded
  StepSeconds(1.5);
  EXPECT_TRUE(ads->currentBanner()->IsShown());
  EXPECT_EQ(CountCanvases("House Ad Banner"), 1);
  EXPECT_EQ(CountFragment(log, "HandleAdLoadedBanner event received"), 1);  // the replaced one reported nothing

  // Resume, leave the game, resume again: the banner goes once and the next request does not re-destroy it.
  ads->HideBanner();
  ads->HideBanner();
  ads->RequestBanner();
  StepFrames(1);
  EXPECT_EQ(CountCanvases("House Ad Banner"), 0);

  // Hidden before it loaded: its late "loaded" shows nothing.
  ads->HideBanner();
  StepSeconds(1.5);
  EXPECT_FALSE(ads->currentBanner()->IsShown());
  EXPECT_EQ(CountCanvases("House Ad Banner"), 0);
  EXPECT_EQ(CountFragment(log, "HandleAdLoadedBanner event received"), 1);
  EXPECT_FALSE(log.HasErrors());
}

TEST_F(AdManagerTest, InterstitialHoldsGameTimeAndInputUntilClosedAndShowsOncePerBreak) {
  env.Set("WRECKWAY_ADS_AUTOCLOSE", "0");  // as in a window: the player closes it
  AdManager* ads = CreateReady();
  Input::SetKey(KeyCode::UpArrow, true);
  StepFrames(1);
  ASSERT_TRUE(Input::GetKey(KeyCode::UpArrow));

  ads->DisplayInterstitial();
  ASSERT_TRUE(MobileAds::IsFullScreenAdShowing());
  const double gameTime = Time::time();
  StepSeconds(2.0);
  EXPECT_EQ(Time::time(), gameTime);
  EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  auto* close = GameObject::Find("Close Button")->GetComponent<Button>();
  close->Click();  // during the countdown the close button is not yet live
  EXPECT_TRUE(MobileAds::IsFullScreenAdShowing());

  StepSeconds(3.5);
  EXPECT_TRUE(MobileAds::IsFullScreenAdShowing());
  close->Click();
  EXPECT_FALSE(MobileAds::IsFullScreenAdShowing());
  StepFrames(2);
  EXPECT_GT(Time::time(), gameTime);
  EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
  EXPECT_EQ(CountCanvases("House Ad"), 0);

  // Spent until the next scene or workshop return.
  ads->DisplayInterstitial();
  EXPECT_FALSE(MobileAds::IsFullScreenAdShowing());
  ads->RequestInterstitial();
  StepSeconds(1.5);
  ads->DisplayInterstitial();
  EXPECT_TRUE(MobileAds::IsFullScreenAdShowing());
}

TEST_F(AdManagerTest, HeadlessFullScreenAdClosesItselfAfterItsCountdown) {
  AdManager* ads = CreateReady();
  ads->DisplayInterstitial();
  ASSERT_TRUE(MobileAds::IsFullScreenAdShowing());
  StepSeconds(4.5);
  EXPECT_TRUE(MobileAds::IsFullScreenAdShowing());
  StepSeconds(1.0);
  EXPECT_FALSE(MobileAds::IsFullScreenAdShowing());
  EXPECT_FALSE(Time::isHeld());
}

TEST_F(AdManagerTest, RewardPaysOnlyWhenWatchedAndEveryOutcomeLeavesAnAdForTheNextPress) {
  const struct {
    const char* label;
    const char* fill;
    const char* rewarded;
    bool pays;
    const char* logged;
  } cases[] = {
      {"watched to the end", "", "", true, "HandleRewardedAdRewarded event received"},
      {"closed before the end", "", "close", false, "HandleRewardedAdClosed event received"},
      {"no fill", "none", "", false, "HandleRewardedAdFailedToLoad event received with message: No fill"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    EngineTest::SetUp();
    LogCapture capture;
    env.Set("WRECKWAY_ADS_FILL", c.fill);
    env.Set("WRECKWAY_ADS_REWARDED", c.rewarded);
    AdManager* ads = CreateReady();
    const auto first = ads->currentRewarded();
    ASSERT_NE(first, nullptr);
    int older = 0, latest = 0;
    ads->DisplayRewarded([&] { ++older; });
    StepSeconds(0.5);
    if (MobileAds::IsFullScreenAdShowing()) MobileAds::CloseFullScreenAd();  // the player changes their mind
    StepFrames(1);
    StepSeconds(1.5);
    ads->DisplayRewarded([&] { ++latest; });
    StepSeconds(12.0);

    EXPECT_TRUE(capture.Contains(c.logged));
    EXPECT_EQ(older, 0);
    EXPECT_EQ(latest, c.pays ? 1 : 0);
    EXPECT_FALSE(MobileAds::IsFullScreenAdShowing());
    // Whatever happened, a new ad has been asked for, so the test-drive and cash buttons still work.
    EXPECT_NE(ads->currentRewarded().get(), first.get());
    if (*c.fill == '\0') {
      EXPECT_TRUE(ads->currentRewarded()->IsLoaded());
    }
    EXPECT_FALSE(capture.HasErrors());
  }
}

TEST_F(AdManagerTest, RewardWhoseReceiverIsGoneIsDropped) {
  AdManager* ads = CreateReady();
  GameObject* panel = GameObject::Create("Shop Panel");
  bool paid = false;
  ads->DisplayRewarded([&] { paid = true; }, panel);
  ASSERT_TRUE(MobileAds::IsFullScreenAdShowing());
  Destroy(panel);
  StepSeconds(11.0);
  EXPECT_FALSE(paid);
  EXPECT_TRUE(log.Contains("HandleRewardedAdRewarded event received"));
  EXPECT_TRUE(ads->currentRewarded()->IsLoaded());
}

}  // namespace
