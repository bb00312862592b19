/*
 * Hands the back press to the shop manager, which leaves this view through the main menu manager's
 * ReturnFrom.
 */
#include "garage/ShopView.h"

#include "garage/ShopManager.h"
#include "platform/ui/Button.h"

void ShopView::Init() {
  if (!backButton) return;
  backButton->onClick.RemoveAllListeners();
  backButton->onClick.AddListener([this] { OnBackButtonClick(); });
}

void ShopView::OnBackButtonClick() {
  if (ShopManager* shop = ShopManager::Instance()) shop->CloseShopView();
}
