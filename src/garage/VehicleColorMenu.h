// The paint menu's first step, opened from the vehicle hub: one button per slot the car can have painted.
#pragma once

#include "garage/MenuViewBase.h"

class VehicleColorMenu : public MenuViewBase {
 public:
  /// Binds the back button; the customising manager places the car again as saved and sets the slot
  /// buttons up for it.
  void Init() override;
  /// Back to the hub, which is not set up again.
  void OnBackButtonClick() override;
};
