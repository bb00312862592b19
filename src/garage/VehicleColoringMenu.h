// The paint menu's second step: the swatches for the slot chosen, beside the showroom car.
#pragma once

#include "garage/MenuViewBase.h"
#include "platform/core/Object.h"

class Text;

class VehicleColoringMenu : public MenuViewBase {
 public:
  Ref<Text> partNameText;  // the name of the slot being painted

  /// Binds the back button and sets every slot button of the paint menu up again.
  void Init() override;
  /// Back to the slot buttons, which are not set up again.
  void OnBackButtonClick() override;
};
