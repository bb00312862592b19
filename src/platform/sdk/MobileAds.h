// The phone's advertising SDK, served locally with house ads: the same surface and events as an ad
// network, so every caller behaves as it would on a phone. Everything is asynchronous on the unscaled
// clock (the simulated clock when headless): initialisation completes, and ads report "loaded", a short
// while after they are asked for. A banner is a panel at the edge of the screen; the interstitial and the
// rewarded ad are full-screen panels with a countdown and a close button, and the rewarded one grants its
// reward only when watched to the end. While a full-screen ad is in front, game time and input are held.
//
// Environment settings, read when the SDK initialises, make tests and demos play every path:
//   WRECKWAY_ADS_FILL=none        every load fails with "No fill"
//   WRECKWAY_ADS_REWARDED=close   a rewarded ad is closed before its end (no reward)
//   WRECKWAY_ADS_AUTOCLOSE=1|0    full-screen ads close themselves after their countdown (default: in
//                                 headless and unattended runs)
// An ad object that has been destroyed, or that nobody holds any more, reports nothing.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

/// A request with default settings (no targeting).
struct AdRequest {};

enum class AdSize { Banner, MediumRectangle };
enum class AdPosition { Top, Bottom };

struct AdapterStatus {
  std::string name;
  std::string state;  // "Ready"
};
using InitializationStatus = std::vector<AdapterStatus>;

struct Reward {
  std::string type;
  double amount = 0.0;
};

struct MobileAdsSettings {
  bool failLoads = false;
  bool closeRewardedEarly = false;
  bool autoClose = false;
  double initSeconds = 0.5;          // until the completion callback
  double loadSeconds = 1.0;          // from a load to "loaded" (or "failed to load")
  double interstitialSeconds = 5.0;  // countdown before the interstitial can be closed
  double rewardedSeconds = 10.0;     // watching time that earns the reward
  /// Defaults above, auto-close when headless or unattended, then the environment settings.
  static MobileAdsSettings FromEnvironment();
};

class MobileAds {
 public:
  /// Starts the SDK; `onComplete` runs on the main loop once it is ready. A second call while it runs or
  /// after it has finished does nothing but log (a phone's SDK initialises once per run).
  static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  /// As Initialize, with explicit settings (tests).
  static void Initialize(const MobileAdsSettings& settings, std::function<void(const InitializationStatus&)> onComplete);
  static bool IsInitialized();
  /// A run nobody watches (a demo, a script): full-screen ads close themselves as in headless runs.
  static void SetUnattended(bool unattended) { unattended_ = unattended; }
  static bool unattended() { return unattended_; }
  /// True while an interstitial or rewarded ad is in front.
  static bool IsFullScreenAdShowing();
  /// Closes the full-screen ad in front as its close button would (no reward unless watched to the end).
  static void CloseFullScreenAd();

 private:
  static inline bool unattended_ = false;
};

class BannerView {
 public:
  static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size, AdPosition position);
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  /// Takes the banner down for good; late events do nothing and a second call is an error (logged).
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }
  bool IsShown() const { return shown_; }
  const std::string& unitId() const { return unitId_; }

  Event<> OnAdLoaded;
  Event<std::string> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<> OnAdClosed;
  Event<> OnAdLeavingApplication;

  ~BannerView();

 private:
  friend class HouseAds;
  BannerView() = default;
  std::string unitId_;
  AdSize size_ = AdSize::Banner;
  AdPosition position_ = AdPosition::Bottom;
  bool loaded_ = false;
  bool shown_ = false;
  bool destroyed_ = false;
  std::weak_ptr<BannerView> self_;
};

class InterstitialAd {
 public:
  static std::shared_ptr<InterstitialAd> Create(std::string unitId);
  void LoadAd(const AdRequest& request);
  /// Loaded and not yet shown: an ad is shown once.
  bool IsLoaded() const { return loaded_ && !spent_ && !destroyed_; }
  void Show();
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }

  Event<> OnAdLoaded;
  Event<std::string> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<> OnAdClosed;
  Event<> OnAdLeavingApplication;

 private:
  friend class HouseAds;
  InterstitialAd() = default;
  std::string unitId_;
  bool loaded_ = false;
  bool spent_ = false;
  bool destroyed_ = false;
  std::weak_ptr<InterstitialAd> self_;
};

class RewardedAd {
 public:
  static std::shared_ptr<RewardedAd> Create(std::string unitId);
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_ && !spent_ && !destroyed_; }
  void Show();
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }
  /// The reward of this ad was earned (it was watched to the end).
  bool rewardEarned() const { return rewardEarned_; }

  Event<> OnAdLoaded;
  Event<std::string> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<std::string> OnAdFailedToShow;
  Event<Reward> OnUserEarnedReward;
  Event<> OnAdClosed;

 private:
  friend class HouseAds;
  RewardedAd() = default;
  std::string unitId_;
  bool loaded_ = false;
  bool spent_ = false;
  bool destroyed_ = false;
  bool rewardEarned_ = false;
  std::weak_ptr<RewardedAd> self_;
};
