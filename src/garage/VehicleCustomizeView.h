// The customise view: one button per tuning slot of the chosen car (bumpers, hood, spoiler, roof, wheels,
// body) beside the car standing still in the showroom. Each opens the part-select menu on its slot.
#pragma once

#include "garage/MenuViewBase.h"
#include "platform/core/Object.h"

class VehicleCustomizeView : public MenuViewBase {
 public:
  Ref<MenuViewBase> vehiclePartSelectMenu;

  /// Binds back, then initialises the part-select menu (which places the car again and binds the slots).
  void Init() override;
  /// Back to the vehicle's management view, as it was left.
  void OnBackButtonClicked();
  void OnBackButtonClick() override { OnBackButtonClicked(); }
};
