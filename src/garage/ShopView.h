// The shop's view: rewarded cash. It returns to the view that opened it.
#pragma once

#include "garage/MenuViewBase.h"

class ShopView : public MenuViewBase {
 public:
  void Init() override;
  void OnBackButtonClick() override;
};
