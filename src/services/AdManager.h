// The game's advertising for the whole run: starts the ads SDK (not on devices with little memory),
// keeps one interstitial and one rewarded ad loaded, shows a banner on request, and calls back the caller
// of a rewarded ad once the player has earned the reward. It also starts the analytics client. Callers
// check that the manager exists; until the SDK has finished initialising every operation does nothing.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "platform/sdk/MobileAds.h"

struct SceneInfo;

class AdManager : public Component, public Singleton<AdManager> {
 public:
  using AdCallBack = std::function<void()>;

  // ad unit identifiers used by the app (settings: "ads.json" in the assets, else these defaults)
  std::string androidBannerId = "house-banner";
  std::string androidInterstitialId = "house-interstitial";
  std::string androidRewardedId = "house-rewarded";

  /// Below this many megabytes of device memory the SDK is never initialised.
  static constexpr int kMinimumDeviceMemoryMb = 2600;

  /// The run-wide manager on its own object "AdManager", its identifiers read from the settings; a later
  /// call finds the first one and makes nothing.
  static void CreateRunWide();
  /// Reads "ads.json" into the three identifiers; a missing file keeps the defaults, a bad one logs.
  void LoadSettings();

  void Awake() override;
  void Start() override;

  void DisplayBanner();
  void HideBanner();
  void DisplayInterstitial();
  /// Shows the loaded rewarded ad; `callback` runs when the player has earned the reward. With `owner`
  /// given, the callback is dropped if the owner is gone by then (a panel closed behind the ad).
  void DisplayRewarded(AdCallBack callback, Object* owner = nullptr);
  void RequestBanner();
  void RequestInterstitial();
  void RequestRewarded();
  void ReloadInterstitial();
  void ReloadRewarded();

  void OnInitComplete(const InitializationStatus& status);
  void OnSceneLoaded(const SceneInfo& scene);

  // Interstitial event handlers: logged texts only; nothing attaches them.
  void HandleOnAdLoadedInterstitial();
  void HandleOnAdFailedToLoadInterstitial(const std::string& message);
  void HandleOnAdOpenedInterstitial();
  void HandleOnAdClosedInterstitial();
  void HandleOnAdLeavingApplicationInterstitial();

  bool isInitialized() const { return initialized; }
  bool isRegistered() const { return registered_; }
  const std::shared_ptr<BannerView>& currentBanner() const { return bannerView; }
  const std::shared_ptr<InterstitialAd>& currentInterstitial() const { return interstitial; }
  const std::shared_ptr<RewardedAd>& currentRewarded() const { return rewardedAd; }

 private:
  void HandleUserEarnedReward(const std::shared_ptr<RewardedAd>& ad);
  void HandleRewardedAdClosed(const std::shared_ptr<RewardedAd>& ad);

  std::string currentBannerId;
  std::string currentInterstitialId;
  std::string currentRewardedId;
  std::shared_ptr<BannerView> bannerView;  // the banner last created; kept after it is destroyed
  std::shared_ptr<InterstitialAd> interstitial;
  std::shared_ptr<RewardedAd> rewardedAd;
  AdCallBack adCallBack;  // of the last rewarded request; not cleared after use
  Ref<Object> adCallBackOwner;
  bool adCallBackHasOwner = false;
  bool rewardedFailedToLoad = false;
  bool initialized = false;
  bool registered_ = false;
};
