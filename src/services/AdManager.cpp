/*
 * Runs the ads of the whole game from one object that outlives scene changes. Awake registers the
 * single instance, Start copies the identifiers and starts the SDK, and OnInitComplete sets the
 * initialized flag that the display and request methods test first. After that, each scene load,
 * and each rewarded ad that is earned, closed early or fails to show, leads to a new request.
 * Event handlers hold weak pointers to their ad, so that late events from a replaced one can be
 * told apart.
 */
#include "services/AdManager.h"

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonDocument.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/AtomicFile.h"
#include "platform/sdk/DeviceMemory.h"

void AdManager::CreateRunWide() {
  // An instance counts only once Awake has registered it; otherwise a new one is made and
  // RegisterPersistent decides in Awake whether it stays.
  if (AdManager* existing = Instance(); existing && existing->isRegistered()) return;
  GameObject* object = GameObject::Create("AdManager");
  object->SetActive(false);  // the identifiers are read before Awake
  auto* ads = object->AddComponent<AdManager>();
  ads->LoadSettings();
  object->SetActive(true);
}

void AdManager::LoadSettings() {
  const auto file = Assets::Path("ads.json");
  // With an error code passed in, the check reports trouble through it instead of throwing.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string error;
  const auto text = AtomicFile::ReadAll(file, &error);
  // A failed read and a failed parse both end as an empty document, so one branch below handles
  // them and the root that is not an object.
  const auto document = text ? JsonDocument::Parse(*text, &error) : std::nullopt;
  if (!document || !document->Root().IsObject()) {
    Log::Error(file.string() + ": not a JSON object (" + error + "); the default ad unit identifiers are used");
    return;
  }
  const std::pair<const char*, std::string*> fields[] = {{"androidBannerId", &androidBannerId},
                                                         {"androidInterstitialId", &androidInterstitialId},
                                                         {"androidRewardedId", &androidRewardedId}};
  // Each field stands alone: with a valid banner text and a number for the rewarded one, the
  // banner identifier changes while the rewarded one logs an error and keeps its value. A missing
  // field is skipped without a log.
  for (const auto& [name, value] : fields) {
    const JsonNode node = document->Root().Member(name);
    if (node.IsMissing()) continue;
    if (const std::string* id = node.AsString(); id && !id->empty())
      *value = *id;
    else
      Log::Error(file.string() + ": field \"" + name + "\" must be a non-empty text; keeping \"" + *value + "\"");
  }
}

void AdManager::Awake() {
  if (!RegisterPersistent(this)) {
    // The first manager survives scene changes; a later scene's copy goes.
    Destroy(gameObject());
    return;
  }
  registered_ = true;
  transform().SetParent(nullptr);
  DontDestroyOnLoad(gameObject());
}

void AdManager::Start() {
  // A copy that lost the registration in Awake must not subscribe to scene loads or start the SDK
  // a second time.
  if (!registered_) return;
  Analytics::Initialize();
  SceneManager::sceneLoaded.Subscribe(this, [this](const SceneInfo& scene) { OnSceneLoaded(scene); });
  // Requests use these copies, so the settings have to be loaded before Start; changing the public
  // identifiers later has no effect on them.
  currentBannerId = androidBannerId;
  currentInterstitialId = androidInterstitialId;
  currentRewardedId = androidRewardedId;
  const int memoryMb = DeviceMemory::TotalMegabytes();
  Log::Info("Device RAM: " + std::to_string(memoryMb));
  // A device with 2599 MB stops here and one with 2600 goes on. After stopping, initialized stays
  // false, which turns the display and request methods into no-ops, while analytics and the scene
  // subscription above are already in place.
  if (memoryMb < kMinimumDeviceMemoryMb) {
    Log::Info("Device RAM: " + std::to_string(memoryMb) +
              ". Low spec device = stopping ad initialization. Have fun playing.");
    return;
  }
  // The SDK may answer after this object is gone; the reference is tested before use, where a bare
  // pointer would dangle.
  Ref<AdManager> self = this;
  MobileAds::Initialize([self](const InitializationStatus& status) {
    if (self) self->OnInitComplete(status);
  });
}

void AdManager::OnInitComplete(const InitializationStatus& status) {
  // Has to come before the two requests, which return at once while it is false.
  initialized = true;
  for (const AdapterStatus& adapter : status) Log::Info(adapter.name + " = " + adapter.state);
  RequestInterstitial();
  RequestRewarded();
}

void AdManager::OnSceneLoaded(const SceneInfo& scene) {
  Log::Info("OnSceneLoaded: " + scene.name);
  // Scenes loaded before the SDK is ready request nothing; OnInitComplete makes the first requests
  // instead.
  if (!initialized) return;
  // Each scene starts with a fresh interstitial and rewarded ad, shown or not.
  RequestInterstitial();
  RequestRewarded();
}

// ---- banner ----

void AdManager::DisplayBanner() {
  // Each call replaces the banner with a new one, which appears only when its loaded event
  // arrives.
  if (initialized) RequestBanner();
}

void AdManager::HideBanner() {
  // Destroying is final: a banner already destroyed is not destroyed again.
  if (initialized && bannerView && !bannerView->IsDestroyed()) bannerView->Destroy();
}

void AdManager::RequestBanner() {
  if (!initialized) return;
  if (bannerView && !bannerView->IsDestroyed()) bannerView->Destroy();
  bannerView = BannerView::Create(currentBannerId, AdSize::MediumRectangle, AdPosition::Bottom);
  // The handler is kept by the banner itself, so a shared pointer captured in it would keep the
  // banner alive for good.
  std::weak_ptr<BannerView> banner = bannerView;
  bannerView->OnAdLoaded.Subscribe(this, [this, banner] {
    Log::Info("HandleAdLoadedBanner event received");
    // Only the live banner shows: one hidden or replaced before it loaded stays down.
    auto loaded = banner.lock();
    if (loaded && loaded == bannerView && !loaded->IsDestroyed()) loaded->Show();
  });
  bannerView->OnAdFailedToLoad.Subscribe(this, [](std::string message) {
    Log::Info("HandleFailedToReceiveAdBanner event received with message: " + message);
  });
  bannerView->OnAdOpening.Subscribe(this, [] { Log::Info("HandleAdOpenedBanner event received"); });
  bannerView->OnAdClosed.Subscribe(this, [] { Log::Info("HandleAdClosedBanner event received"); });
  bannerView->OnAdLeavingApplication.Subscribe(this, [] { Log::Info("HandleAdLeavingApplicationBanner event received"); });
  bannerView->LoadAd(AdRequest{});
}

// ---- interstitial ----

void AdManager::DisplayInterstitial() {
  if (initialized && interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void AdManager::RequestInterstitial() {
  if (!initialized) return;
  if (interstitial) interstitial->Destroy();  // a replaced ad reports nothing more
  interstitial = InterstitialAd::Create(currentInterstitialId);
  interstitial->LoadAd(AdRequest{});
}

void AdManager::ReloadInterstitial() {
  if (!initialized) return;
  if (interstitial) interstitial->Destroy();
  RequestInterstitial();
}

void AdManager::HandleOnAdLoadedInterstitial() { Log::Info("HandleAdLoadedInterstitial event received"); }
void AdManager::HandleOnAdFailedToLoadInterstitial(const std::string& message) {
  Log::Info("HandleFailedToReceiveAdInterstitial event received with message: " + message);
}
void AdManager::HandleOnAdOpenedInterstitial() { Log::Info("HandleAdOpenedInterstitial event received"); }
void AdManager::HandleOnAdClosedInterstitial() { Log::Info("HandleAdClosedInterstitial event received"); }
void AdManager::HandleOnAdLeavingApplicationInterstitial() {
  Log::Info("HandleAdLeavingApplicationInterstitial event received");
}

// ---- rewarded ----

void AdManager::DisplayRewarded(AdCallBack callback, Object* owner) {
  if (!initialized) return;
  // Stored even when no ad is ready to show; the next call overwrites it.
  adCallBack = std::move(callback);
  adCallBackOwner = owner;
  // An empty owner reference could mean that none was given or that it has since gone; this flag
  // tells the two apart when the reward arrives.
  adCallBackHasOwner = owner != nullptr;
  // An ad that is still loading matches neither branch: nothing is shown and its load goes on
  // undisturbed.
  if (rewardedAd && rewardedAd->IsLoaded()) {
    rewardedAd->Show();
  } else if (rewardedFailedToLoad) {
    // The last load found nothing: try again, so the button works on a later press.
    RequestRewarded();
  }
}

void AdManager::RequestRewarded() {
  if (!initialized) return;
  // A replaced ad reports nothing more, except one whose reward was earned: it still reports its close.
  if (rewardedAd && !rewardedAd->rewardEarned()) rewardedAd->Destroy();
  // The flag describes only the newest load, so it is cleared for each new ad.
  rewardedFailedToLoad = false;
  rewardedAd = RewardedAd::Create(currentRewardedId);
  rewardedAd->LoadAd(AdRequest{});
  std::weak_ptr<RewardedAd> weak = rewardedAd;
  rewardedAd->OnAdLoaded.Subscribe(this, [] { Log::Info("HandleRewardedAdLoaded event received"); });
  rewardedAd->OnAdFailedToLoad.Subscribe(this, [this, weak](std::string message) {
    Log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
    // A late failure of a replaced ad does not match the current one, or locks to null, and so
    // leaves the flag alone.
    if (weak.lock() == rewardedAd) rewardedFailedToLoad = true;
  });
  rewardedAd->OnAdOpening.Subscribe(this, [] { Log::Info("HandleRewardedAdOpening event received"); });
  rewardedAd->OnAdFailedToShow.Subscribe(this, [this, weak](std::string message) {
    Log::Info("HandleRewardedAdFailedToShow event received with message: " + message);
    // Only the current ad is replaced after failing to show; an older one already has a successor.
    if (weak.lock() == rewardedAd) RequestRewarded();
  });
  rewardedAd->OnAdClosed.Subscribe(this, [this, weak] { HandleRewardedAdClosed(weak.lock()); });
  rewardedAd->OnUserEarnedReward.Subscribe(this, [this, weak](Reward) { HandleUserEarnedReward(weak.lock()); });
}

void AdManager::ReloadRewarded() { RequestRewarded(); }

// The callback runs first, then the spent ad is replaced. Because its reward was earned,
// RequestRewarded drops it without destroying it, and its close event can still arrive.
void AdManager::HandleUserEarnedReward(const std::shared_ptr<RewardedAd>&) {
  if (adCallBack) {
    if (adCallBackHasOwner && !adCallBackOwner)
      Log::Info("Rewarded ad: the reward's receiver is gone; nothing is paid");
    else
      adCallBack();
  }
  RequestRewarded();
  Log::Info("HandleRewardedAdRewarded event received");
}

// After an earned reward the closing ad is no longer the current one, since HandleUserEarnedReward
// has already requested its successor, so the test fails and that fresh ad is not thrown away.
void AdManager::HandleRewardedAdClosed(const std::shared_ptr<RewardedAd>& ad) {
  Log::Info("HandleRewardedAdClosed event received");
  // Closed before the end: the spent ad is replaced so the next press still has one to show.
  if (ad && ad == rewardedAd && !ad->rewardEarned()) RequestRewarded();
}
