#include "garage/ShopManager.h"

#include "data/ProfileManager.h"
#include "garage/MainMenuManager.h"
#include "garage/MenuViewBase.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "services/AdManager.h"

void ShopManager::Start() { Init(); }

void ShopManager::Init() {
  Log::Info("ShopManager :: Init");
  for (const Ref<Button>& button : shopButtons) {
    if (!button) continue;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this] { OpenShopView(); });
  }
}

void ShopManager::OpenShopView() {
  MainMenuManager* menu = MainMenuManager::Instance();
  if (!menu || !shopView) {
    Log::Error("ShopManager: no menu or no shop view; the shop stays closed");
    return;
  }
  menu->EnableView(shopView.get());
  shopView->Init();
}

void ShopManager::CloseShopView() {
  MainMenuManager* menu = MainMenuManager::Instance();
  if (!menu) return;
  // Back never traps the player: with nothing to return to (the shop opened first), the main view opens.
  menu->ReturnFrom(shopView.get(), menu->previousView.get());
}

void ShopManager::OnRVButtonClicked() {
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  // The button is off once the reward is paid; a press that still arrives (a script, a stale focus) pays
  // nothing more.
  if (rewardPaid_) return;
  Log::Info("OnRVButtonClicked");
  // The manager is the reward's owner: a reward that arrives after the menu is gone is dropped.
  ads->DisplayRewarded([this] { OnRV10KSuccess(); }, this);
}

void ShopManager::OnRV10KSuccess() {
  if (rewardPaid_) {
    Log::Info("ShopManager: the rewarded cash was already paid on this visit");
    return;
  }
  ProfileManager* profiles = ProfileManager::Instance();
  if (!profiles) {
    Log::Error("ShopManager: no profile to pay the rewarded cash into");
    return;
  }
  rewardPaid_ = true;
  profiles->AddCash(kRewardedCash);
  if (RVVideo10KButton) RVVideo10KButton->interactable = false;
}
