// The shop's layout: one offer panel at the right, so the showroom car stays in sight; back in the bottom
// bar. The scene's ShopManager sits on an object of its own, always active, so it binds the menu's shop
// buttons before the shop is first shown.
#include <string>

#include "garage/GarageStyle.h"
#include "garage/GarageViews.h"
#include "garage/ShopItemButton.h"
#include "garage/ShopManager.h"
#include "garage/ShopView.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

MenuViewBase* BuildShopView(Transform& viewsRoot) {
  GameObject* viewObject = garage::CreateView("Shop View", viewsRoot, "SHOP_TITLE");
  auto* view = viewObject->AddComponent<ShopView>();
  view->backButton = garage::CreateBackButton(viewObject->transform());

  // Between the title (top 120) and the bottom bar (lowest 110): 490 px of the 720.
  Image* panel = ui::CreatePanel("Rewarded Cash Panel", &viewObject->transform(), {1.0f, 0.5f}, {-250.0f, 0.0f},
                                 {420.0f, 400.0f}, garage::kPanel, 20);
  Transform& offer = panel->transform();
  Text* heading = garage::CreateTermText("Rewarded Cash Title", offer, "SHOP_FREE_CASH", 34, garage::kTitle);
  heading->bold = true;
  heading->rectTransform().SetAnchor({0.5f, 1.0f}, {0.0f, -50.0f}, {380.0f, 60.0f});
  Text* amount = ui::CreateText("Rewarded Cash Amount", &offer, "$" + std::to_string(ShopManager::kRewardedCash), 56,
                                garage::kGreen, TextAnchor::MiddleCenter, true);
  amount->rectTransform().SetAnchor({0.5f, 1.0f}, {0.0f, -130.0f}, {380.0f, 80.0f});
  Text* info = garage::CreateTermText("Rewarded Cash Info", offer, "SHOP_REWARD_INFO", 22, garage::kLabel);
  info->rectTransform().SetAnchor({0.5f, 1.0f}, {0.0f, -225.0f}, {360.0f, 90.0f});
  Button* watch = garage::CreateTermButton("RV Video 10K Button", offer, "SHOP_WATCH_AD", {0.5f, 0.0f},
                                           {0.0f, 70.0f}, {300.0f, 80.0f}, garage::kAction);
  watch->gameObject()->AddComponent<ShopItemButton>();

  auto* scope = viewObject->AddComponent<FocusScope>();
  scope->firstSelected = watch;
  scope->onBack.AddListener([view] { view->OnBackButtonClick(); });

  auto* shop = GameObject::Create("ShopManager")->AddComponent<ShopManager>();
  shop->shopView = view;
  shop->RVVideo10KButton = watch;
  return view;
}
