/*
 * Forwards a press of the object's own button to the shop, which decides whether to ask for an ad;
 * with no shop the press does nothing.
 */
#include "garage/ShopItemButton.h"

#include "garage/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

void ShopItemButton::Init() {
  button = GetComponent<Button>();
  if (!button) {
    Log::Error("ShopItemButton: no button on " + gameObject()->name());
    return;
  }
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([this] { OnButtonClicked(); });
}

void ShopItemButton::OnButtonClicked() {
  if (ShopManager* shop = ShopManager::Instance()) shop->OnRVButtonClicked();
}
