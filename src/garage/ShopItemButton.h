// One offer of the shop: a button that asks the shop for it when pressed. The rewarded-cash offer shows
// a rewarded ad.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;

class ShopItemButton : public Component {
 public:
  Ref<Button> button;  // the button of this object

  void Start() override { Init(); }
  /// Takes the object's button and binds it (a second call does not double the handler).
  void Init();
  void OnButtonClicked();
};
