/*
 * Plays the part of a mobile ads SDK with house ads drawn by the game's own UI. Initialize creates
 * one service object; loads are queued on it and report back from its Update after a simulated
 * delay. Banners each get a panel of their own, while interstitial and rewarded ads share a single
 * full-screen slot that holds game time and input until it is closed. The ad objects belong to the
 * game: the service refers to them weakly while they load and shares ownership only while one
 * fills the screen.
 */
#include "platform/sdk/MobileAds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

constexpr int kBannerSortingOrder = 900;
constexpr int kFullScreenSortingOrder = 1000;  // above every canvas of a game
const Color kBackdrop(0.03f, 0.04f, 0.07f, 0.97f);
const Color kCard(0.12f, 0.2f, 0.34f, 1.0f);
const Color kAccent(1.0f, 0.78f, 0.2f, 1.0f);
const Color kClose(0.55f, 0.18f, 0.16f, 1.0f);

std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

MobileAdsSettings MobileAdsSettings::FromEnvironment() {
  MobileAdsSettings settings;
  // Runs with nobody to press the button close their ads by themselves. WRECKWAY_ADS_AUTOCLOSE is
  // read last and so has the final word: "0" turns this off, any other non-empty value turns it
  // on.
  settings.autoClose = Application::isHeadless || MobileAds::unattended();
  if (Env("WRECKWAY_ADS_FILL") == "none") settings.failLoads = true;
  if (Env("WRECKWAY_ADS_REWARDED") == "close") settings.closeRewardedEarly = true;
  if (auto autoClose = Env("WRECKWAY_ADS_AUTOCLOSE"); !autoClose.empty()) settings.autoClose = autoClose != "0";
  return settings;
}

// The SDK's one running service: initialisation, delayed load results and the house-ad panels. It lives
// on its own object that survives scene loads; without it (before Initialize, or after the engine has
// shut down) the SDK is not initialised and ads report nothing.
class HouseAds : public Component {
 public:
  static HouseAds* Get() { return instance_.get(); }

  MobileAdsSettings settings;
  bool initialized = false;

  // Queues an action for the first Update at or after the due time. Even with a delay of zero it
  // does not run inside this call.
  void Post(double delaySeconds, std::function<void()> action) {
    pending_.push_back({Time::unscaledTime() + delaySeconds, std::move(action)});
  }

  void Update() override {
    const double now = Time::unscaledTime();
    // Due actions are taken out of the queue before any of them runs, because an action may load
    // another ad and so call Post, which would invalidate the iterator. Those due in the same
    // frame run in the order they were posted.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->at <= now + 1e-9) {
        due.push_back(std::move(*it));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& p : due) p.action();
    UpdateFullScreen(now);
  }

  void OnDestroy() override {
    if (showing_.canvas) Destroy(showing_.canvas.get());
    // If the service goes away in the middle of an ad, the hold must go with it, or game time and
    // input would stay held. The ad gets no OnAdClosed in this case.
    if (showing_.active) ReleaseHold();
    showing_ = {};
  }

  /// Reports the result of a load on `ad` after the simulated delay, unless the ad is gone by then.
  template <class Ad>
  static void LoadLater(const std::weak_ptr<Ad>& weak, const std::string& unitId) {
    HouseAds* ads = Get();
    if (!ads || !ads->initialized) {
      Log::Error("Ad unit '" + unitId + "' asked to load before the ads SDK finished initialising");
      return;
    }
    // Decided when the load is asked for, so later changes to the settings do not affect it. An
    // empty unit id always fails.
    const bool fail = ads->settings.failLoads || unitId.empty();
    // Only a weak reference is captured: a waiting load does not keep alive an ad the game has
    // dropped.
    ads->Post(ads->settings.loadSeconds, [weak, fail] {
      auto ad = weak.lock();
      if (!ad || ad->destroyed_) return;
      if (fail) return ad->OnAdFailedToLoad.Invoke(std::string("No fill"));
      // Set before the event, so a listener already finds the ad marked as loaded.
      ad->loaded_ = true;
      ad->OnAdLoaded.Invoke();
    });
  }

  // ---- banners ----
  void ShowBanner(BannerView& banner) {
    if (bannerPanels_.count(&banner)) return;
    Canvas* canvas = ui::CreateCanvas("House Ad Banner", kBannerSortingOrder);
    DontDestroyOnLoad(canvas->gameObject());
    const glm::vec2 size = banner.size_ == AdSize::MediumRectangle ? glm::vec2(300.0f, 250.0f) : glm::vec2(320.0f, 50.0f);
    const bool bottom = banner.position_ == AdPosition::Bottom;
    // The offset from the chosen edge is half the height plus 8: 33 for a banner 50 high, 133 for
    // one 250 high, negated at the top.
    Image* card = ui::CreatePanel("Banner", &canvas->transform(), {0.5f, bottom ? 0.0f : 1.0f},
                                  {0.0f, bottom ? size.y / 2 + 8.0f : -size.y / 2 - 8.0f}, size, kCard, 12);
    Text* title = ui::CreateText("Banner Title", &card->transform(), "HOUSE AD", 30, kAccent, TextAnchor::MiddleCenter, true);
    title->rectTransform().SetStretch({0.0f, 0.55f}, {1.0f, 1.0f});
    Text* line = ui::CreateText("Banner Text", &card->transform(), "Your advert here", 20, Color::White());
    line->rectTransform().SetStretch({0.0f, 0.0f}, {1.0f, 0.55f});
    bannerPanels_[&banner] = Ref<GameObject>(canvas->gameObject());
  }

  void HideBanner(const BannerView& banner) {
    auto it = bannerPanels_.find(&banner);
    if (it == bannerPanels_.end()) return;
    if (it->second) Destroy(it->second.get());
    bannerPanels_.erase(it);
  }

  // ---- full-screen ads ----
  bool fullScreenShowing() const { return showing_.active; }

  // Takes one ad, interstitial or rewarded, with null for the other. Both Show methods check
  // fullScreenShowing() first, since the reset here would forget the canvas of an open ad without
  // destroying it.
  void Open(std::shared_ptr<InterstitialAd> interstitial, std::shared_ptr<RewardedAd> rewarded) {
    showing_ = {};
    showing_.active = true;
    showing_.interstitial = std::move(interstitial);
    showing_.rewarded = std::move(rewarded);
    showing_.openedAt = Time::unscaledTime();
    showing_.seconds = showing_.rewarded ? settings.rewardedSeconds : settings.interstitialSeconds;
    // The countdown is measured with unscaledTime(), which has to keep running while game time is
    // held, or the ad would never finish.
    Time::SetHeld(true);
    Input::SetHeld(true);
    // The panel reads the kind of ad and its duration from `showing_`, so those are filled in
    // before this. The opening event comes last, when the ad already counts as showing.
    BuildFullScreenPanel();
    if (showing_.interstitial) showing_.interstitial->OnAdOpening.Invoke();
    if (showing_.rewarded) showing_.rewarded->OnAdOpening.Invoke();
  }

  void Close() {
    if (!showing_.active) return;
    // The state is moved out and cleared before any event. A listener of OnAdClosed can then show
    // the next ad, a nested Close returns at once, and the local copy keeps the closing ad alive
    // through its own callback.
    Showing closing = std::move(showing_);
    showing_ = {};
    if (closing.canvas) Destroy(closing.canvas.get());
    // Released before the events: if a listener opens another ad, that one takes a new hold, which
    // a later release would undo.
    ReleaseHold();
    if (closing.interstitial && !closing.interstitial->destroyed_) closing.interstitial->OnAdClosed.Invoke();
    if (closing.rewarded && !closing.rewarded->destroyed_) closing.rewarded->OnAdClosed.Invoke();
  }

 private:
  struct Pending {
    double at;
    std::function<void()> action;
  };
  // The full-screen slot. Whichever of the two ad pointers is set decides the duration, the
  // wording and when the close button works.
  struct Showing {
    bool active = false;
    std::shared_ptr<InterstitialAd> interstitial;  // held until closed, so it reports its close
    std::shared_ptr<RewardedAd> rewarded;
    double openedAt = 0.0;
    double seconds = 0.0;
    Ref<GameObject> canvas;
    Ref<Text> countdown;
    Ref<Button> close;
  };

  void Awake() override { instance_ = this; }

  static void ReleaseHold() {
    Time::SetHeld(false);
    Input::SetHeld(false);
  }

  void BuildFullScreenPanel() {
    Canvas* canvas = ui::CreateCanvas("House Ad", kFullScreenSortingOrder);
    DontDestroyOnLoad(canvas->gameObject());
    // The backdrop takes every pointer: nothing of the game underneath can be pressed.
    Image* backdrop = ui::CreatePanel("Backdrop", &canvas->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f},
                                      kBackdrop, 0);
    backdrop->rectTransform().SetStretch({0.0f, 0.0f}, {1.0f, 1.0f}, glm::vec4(-4.0f));  // past the soft edge
    Image* card = ui::CreatePanel("Card", &canvas->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 420.0f}, kCard, 24);
    Text* title = ui::CreateText("Title", &card->transform(), "HOUSE AD", 64, kAccent, TextAnchor::MiddleCenter, true);
    title->rectTransform().SetStretch({0.0f, 0.62f}, {1.0f, 0.95f});
    const char* pitch = showing_.rewarded ? "Watch to the end to earn your reward" : "Your advert here, full screen";
    Text* body = ui::CreateText("Text", &card->transform(), pitch, 28, Color::White());
    body->rectTransform().SetStretch({0.05f, 0.35f}, {0.95f, 0.6f});
    Text* countdown = ui::CreateText("Countdown", &card->transform(), "", 30, Color(0.7f, 0.76f, 0.86f));
    countdown->rectTransform().SetStretch({0.0f, 0.08f}, {1.0f, 0.3f});
    Button* close = ui::CreateButton("Close Button", &canvas->transform(), "X", {1.0f, 1.0f}, {-50.0f, -50.0f},
                                     {64.0f, 64.0f}, kClose);
    // A rewarded ad may be closed at any moment (forfeiting the reward); an interstitial after its countdown.
    close->interactable = showing_.rewarded != nullptr;
    // Goes through the static call instead of capturing the service or the panel, so a press after
    // either is gone does nothing.
    close->onClick.AddListener([] { MobileAds::CloseFullScreenAd(); });
    showing_.canvas = Ref<GameObject>(canvas->gameObject());
    showing_.countdown = Ref<Text>(countdown);
    showing_.close = Ref<Button>(close);
    // Fills in the countdown at once, so the panel does not show an empty line until the next
    // Update.
    UpdateCountdownText(showing_.seconds);
  }

  void UpdateCountdownText(double remaining) {
    if (!showing_.countdown) return;
    // Rounded up, so 4.2 seconds left reads 5, and 0 is not shown while time remains.
    const int seconds = static_cast<int>(std::ceil(std::max(0.0, remaining)));
    if (showing_.rewarded)
      showing_.countdown->SetText(remaining > 0.0 ? "Reward in " + std::to_string(seconds) : "Reward earned");
    else
      showing_.countdown->SetText(remaining > 0.0 ? "Close in " + std::to_string(seconds) : "You may close the ad");
  }

  // Drives the open ad once per frame: refreshes the countdown, and at its end unlocks the close
  // button, grants the reward and perhaps closes.
  void UpdateFullScreen(double now) {
    if (!showing_.active) return;
    // Stands in for a player who closes a rewarded ad early. It comes before the countdown check,
    // so the reward is not granted.
    if (showing_.rewarded && settings.closeRewardedEarly) return Close();
    // For example, a 5 second ad opened at 10.0 has 5 - (12 - 10) = 3 seconds left at 12.0.
    const double remaining = showing_.seconds - (now - showing_.openedAt);
    UpdateCountdownText(remaining);
    if (remaining > 1e-9) return;
    if (showing_.close) showing_.close->interactable = true;
    // This point is reached in every frame after the countdown until the ad closes, so the flag
    // makes sure the reward is given once. The local pointer keeps the ad alive even if its
    // listener closes it.
    if (auto rewarded = showing_.rewarded; rewarded && !rewarded->rewardEarned_) {
      rewarded->rewardEarned_ = true;
      if (!rewarded->destroyed_) rewarded->OnUserEarnedReward.Invoke(Reward{"Reward", 1.0});
    }
    // Comes after the reward, so listeners hear of the reward before the close.
    if (settings.autoClose) Close();
  }

  static inline Ref<HouseAds> instance_;
  std::vector<Pending> pending_;
  // Keyed by address, which is why the destructor of BannerView removes its entry: a new banner at
  // the same address would otherwise count as already shown.
  std::map<const BannerView*, Ref<GameObject>> bannerPanels_;
  Showing showing_;
};

// ---- MobileAds ----

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  Initialize(MobileAdsSettings::FromEnvironment(), std::move(onComplete));
}

void MobileAds::Initialize(const MobileAdsSettings& settings,
                           std::function<void(const InitializationStatus&)> onComplete) {
  // The service exists from the first call on, before it counts as initialised. A second call is
  // therefore refused even during the initial delay, and its onComplete is not called.
  if (HouseAds::Get()) {
    Log::Warning("The ads SDK is already initialised");
    return;
  }
  GameObject* object = GameObject::Create("House Ads");
  DontDestroyOnLoad(object);
  HouseAds* service = object->AddComponent<HouseAds>();
  service->settings = settings;
  service->Post(settings.initSeconds, [onComplete = std::move(onComplete)] {
    HouseAds* ads = HouseAds::Get();
    if (!ads) return;
    // Set before the callback, so that onComplete can load ads straight away.
    ads->initialized = true;
    if (onComplete) onComplete(InitializationStatus{{"HouseAds", "Ready"}});
  });
}

bool MobileAds::IsInitialized() { return HouseAds::Get() && HouseAds::Get()->initialized; }

bool MobileAds::IsFullScreenAdShowing() { return HouseAds::Get() && HouseAds::Get()->fullScreenShowing(); }

void MobileAds::CloseFullScreenAd() {
  if (HouseAds* ads = HouseAds::Get()) ads->Close();
}

// ---- banner ----

std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size, AdPosition position) {
  std::shared_ptr<BannerView> banner(new BannerView());
  banner->unitId_ = std::move(unitId);
  banner->size_ = size;
  banner->position_ = position;
  // A weak reference to itself, which LoadAd hands to the delayed result without the banner owning
  // itself.
  banner->self_ = banner;
  return banner;
}

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  HouseAds::LoadLater(self_, unitId_);
}

void BannerView::Show() {
  if (destroyed_ || shown_) return;
  shown_ = true;
  if (HouseAds* ads = HouseAds::Get()) ads->ShowBanner(*this);
}

void BannerView::Hide() {
  if (!shown_) return;
  shown_ = false;
  if (HouseAds* ads = HouseAds::Get()) ads->HideBanner(*this);
}

void BannerView::Destroy() {
  if (destroyed_) {
    // On a phone this releases a freed native view; here it is refused and named.
    Log::Error("Banner '" + unitId_ + "' destroyed a second time");
    return;
  }
  Hide();
  // From here on loads and shows do nothing, and a load still waiting is dropped without an event.
  destroyed_ = true;
}

// Takes the panel down for a banner that was dropped without Destroy.
BannerView::~BannerView() {
  if (HouseAds* ads = HouseAds::Get()) ads->HideBanner(*this);
}

// ---- interstitial ----

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unitId) {
  std::shared_ptr<InterstitialAd> ad(new InterstitialAd());
  ad->unitId_ = std::move(unitId);
  ad->self_ = ad;
  return ad;
}

void InterstitialAd::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  HouseAds::LoadLater(self_, unitId_);
}

// Does nothing, and reports nothing, when the ad is not loaded, the service is missing or another
// ad fills the screen.
void InterstitialAd::Show() {
  HouseAds* ads = HouseAds::Get();
  if (!IsLoaded() || !ads || ads->fullScreenShowing()) return;
  spent_ = true;
  // Passes on shared ownership, so the ad lives until it is closed even if the game lets go of it
  // meanwhile.
  ads->Open(self_.lock(), nullptr);
}

// Only sets a flag: an ad already on screen stays there until closed and still releases the hold,
// but sends no OnAdClosed.
void InterstitialAd::Destroy() { destroyed_ = true; }

// ---- rewarded ----

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string unitId) {
  std::shared_ptr<RewardedAd> ad(new RewardedAd());
  ad->unitId_ = std::move(unitId);
  ad->self_ = ad;
  return ad;
}

void RewardedAd::LoadAd(const AdRequest&) {
  if (destroyed_) return;
  HouseAds::LoadLater(self_, unitId_);
}

void RewardedAd::Show() {
  if (!IsLoaded()) return;
  HouseAds* ads = HouseAds::Get();
  if (!ads) return;
  // Unlike an interstitial, a rewarded ad reports this refusal, so a game waiting for the reward
  // can react. The ad is not marked as spent.
  if (ads->fullScreenShowing()) return OnAdFailedToShow.Invoke(std::string("Another ad is showing"));
  spent_ = true;
  ads->Open(nullptr, self_.lock());
}

// Destroying it while it is on screen leaves the panel up, but neither the reward nor the close is
// reported any more.
void RewardedAd::Destroy() { destroyed_ = true; }
