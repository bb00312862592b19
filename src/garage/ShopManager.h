// The shop: the menu scene's single manager of the shop view. It binds the menu's shop buttons (the one by
// the cash bar, the vehicle selection when a car costs more than the balance), opens and closes the shop
// view, and pays 10,000 cash for a rewarded ad watched to the end, once per visit of the menu.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"

class Button;
class MenuViewBase;

class ShopManager : public Component, public Singleton<ShopManager> {
 public:
  /// Cash paid for one rewarded ad watched to the end.
  static constexpr int kRewardedCash = 10000;

  Ref<MenuViewBase> shopView;
  std::vector<Ref<Button>> shopButtons;  // buttons elsewhere in the menu that open the shop
  Ref<Button> RVVideo10KButton;          // the rewarded-cash button

  void Start() override;

  /// Binds every button of shopButtons to OpenShopView (a second call does not double a handler).
  void Init();
  /// Shows the shop view and initialises it; the view shown until now is where the shop returns.
  void OpenShopView();
  /// Returns to the view that opened the shop (MainMenuManager::previousView), not re-initialised.
  void CloseShopView();
  /// Asks the ad manager for a rewarded ad; without one nothing happens.
  void OnRVButtonClicked();
  /// The reward: 10,000 cash, and the button stays off for the rest of this menu visit.
  void OnRV10KSuccess();

  /// The reward of this menu visit has been paid.
  bool rewardPaid() const { return rewardPaid_; }

 private:
  bool rewardPaid_ = false;
};
