// The upgrade view: the chosen vehicle stands still in the showroom while its three upgrade bars are shown
// at the side. Back returns to the vehicle's management view, which puts the car on the turntable again.
#pragma once

#include "garage/MenuViewBase.h"

class VehicleUpgradeView : public MenuViewBase {
 public:
  void Init() override;
  void OnBackButtonClick() override;
};
