#include "garage/MainMenuManager.h"

#include <string>

#include "data/ProfileManager.h"
#include "garage/MenuViewBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "services/AdManager.h"

namespace {

int Balance() {
  const ProfileManager* profiles = ProfileManager::Instance();
  return profiles ? profiles->playerProfile.cashBalance : 0;
}

}  // namespace

void MainMenuManager::BeginMenuVisit() {
  // A game left during its fade-out (or a run closed then) can leave the test drive's key behind; the
  // next game would take it for a test drive and pay nothing.
  if (PlayerPrefs::HasKey("TestDrive")) {
    PlayerPrefs::DeleteKey("TestDrive");
    Log::Info("MainMenuManager: a test drive that never started was cleared, the next game pays");
  }
  // A game left while paused or in the workshop would hold the menu's tweens and waits still.
  Time::SetTimeScale(1.0f);
}

void MainMenuManager::Start() {
  BeginMenuVisit();
  if (fadeIn) fadeIn->SetActive(true);
  if (!allMenuViews.empty() && allMenuViews[kMainView]) EnableView(allMenuViews[kMainView].get());
  UpdateCashBar(true);
  ProfileManager::cashChanged.Subscribe(this, [this](int) { UpdateCashBar(false); });
  ProfileManager::profileLoaded.Subscribe(this, [this] {
    UpdateCashBar(false);
    UpdateQualityToggle();
  });
  if (achievementsButton) {
    achievementsButton->onClick.RemoveAllListeners();
    achievementsButton->onClick.AddListener([this] { OpenAchievementsView(); });
  }
  if (qualityToggle) {
    qualityToggle->onValueChanged.RemoveAllListeners();
    qualityToggle->onValueChanged.AddListener([this](bool) { OnQualityToggleValueChanged(*qualityToggle); });
    UpdateQualityToggle();
  }

  for (const Ref<Text>& hint : hints)
    if (hint) hint->gameObject()->SetActive(false);
  if (!hints.empty()) {
    const Ref<Text>& shown = hints[Random::Int(0, static_cast<int>(hints.size()) - 1)];
    if (shown) shown->gameObject()->SetActive(true);
  }

  // The load counter: the first three loads invite the player to choose a mode, later ones show the
  // cross-promotion banner in its place.
  bool showBanner = false;
  if (PlayerPrefs::HasKey("timesLoaded")) {
    const int loads = PlayerPrefs::GetInt("timesLoaded");
    Analytics::NewDesignEvent("QMRT_MAINMENU_LOADCOUNT", static_cast<float>(loads));
    PlayerPrefs::SetInt("timesLoaded", loads + 1);
    showBanner = loads + 1 >= 4;
  } else {
    PlayerPrefs::SetInt("timesLoaded", 1);
  }
  if (xPromoObj) xPromoObj->SetActive(showBanner);
  if (suggestAModeObj) suggestAModeObj->SetActive(!showBanner);
}

void MainMenuManager::EnableView(MenuViewBase* viewToOpen) {
  if (!viewToOpen) {
    Log::Error("MainMenuManager: no view to open");
    return;
  }
  for (const Ref<MenuViewBase>& view : allMenuViews)
    if (view) view->CloseView();
  // Reopening the shown view keeps the way back: a view is never its own predecessor.
  if (currentView && currentView.get() != viewToOpen) {
    // A side view returns where it was opened from; coming back to it from a view it opened (a side
    // view opened from a side view) keeps its own way back, so back never goes round in a circle.
    if (viewToOpen->sideView && currentView->previousView.get() != viewToOpen) viewToOpen->previousView = currentView;
    previousView = currentView;
  }
  currentView = viewToOpen;
  viewToOpen->OpenView();
}

void MainMenuManager::ReturnFrom(const MenuViewBase* from, MenuViewBase* back) {
  if ((!back || back == from) && !allMenuViews.empty()) back = allMenuViews[kMainView].get();
  if (back && back != from) EnableView(back);
}

void MainMenuManager::OpenAchievementsView() {
  if (static_cast<int>(allMenuViews.size()) <= kAchievementsView || !allMenuViews[kAchievementsView]) return;
  EnableView(allMenuViews[kAchievementsView].get());
  allMenuViews[kAchievementsView]->Init();
}

void MainMenuManager::UpdateCashBar(bool firstTime) {
  if (!cashBarText) return;
  const int balance = Balance();
  if (firstTime) {
    cashBarText->SetText("$" + std::to_string(balance));
    return;
  }
  int shown = balance;
  const std::string& text = cashBarText->text();
  if (text.size() > 1) {
    try {
      shown = std::stoi(text.substr(1));
    } catch (const std::exception&) {
      shown = balance;
    }
  }
  Ref<Text> bar = cashBarText;
  Tween::Value(shown, balance, 0.5f, [bar](int value) {
    if (bar) bar->SetText("$" + std::to_string(value));
  })
      .SetTarget(bar.get())
      .OnComplete([bar] {
        if (bar) bar->SetText("$" + std::to_string(Balance()));
      });
}

void MainMenuManager::TweenCamera(Transform& point) {
  if (!mainCamera) return;
  Transform& camera = mainCamera->transform();
  Tween::Move(camera, point.position(), 0.3f);
  Tween::Rotate(camera, point.rotation(), 0.3f);
}

void MainMenuManager::BeginLoadScene() {
  if (leaving_) return;  // a second press while the fade runs loads nothing twice
  leaving_ = true;
  if (fadeOut) fadeOut->SetActive(true);
  Tween::KillAll(TweenKind::Value);
  if (AdManager* ads = AdManager::Instance()) ads->DisplayInterstitial();
  StartRoutine(LoadScene());
}

Routine MainMenuManager::LoadScene() {
  co_await WaitForSeconds(1.0f);
  SceneManager::LoadScene(kGameplaySceneIndex);
}

void MainMenuManager::UpdateQualityToggle() {
  const ProfileManager* profiles = ProfileManager::Instance();
  if (qualityToggle && profiles) qualityToggle->SetIsOnWithoutNotify(profiles->playerProfile.highGraphics);
}

void MainMenuManager::OnQualityToggleValueChanged(Toggle& toggle) {
  ProfileManager* profiles = ProfileManager::Instance();
  if (!profiles) return;
  profiles->playerProfile.highGraphics = toggle.isOn();
  profiles->SaveProfile();
}
