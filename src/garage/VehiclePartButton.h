// One button of the customise view: it opens the part-select menu on its tuning slot and flies the menu
// camera to where that slot shows best. A slot the showroom car lacks (no holder, or no wheel holders for
// the wheels) leaves its button off.
#pragma once

#include "garage/CustomizingManager.h"
#include "platform/core/Object.h"
#include "vehicle/TuningPart.h"

class Button;
class GameObject;
class VehiclePartSelectMenu;

class VehiclePartButton : public CustomizingButton {
 public:
  Ref<Button> button;  // the button of this object when absent, taken once before the first frame
  TuningPart buttonType = TuningPart::bumperFrontPart;  // the slot this button opens
  Ref<VehiclePartSelectMenu> vehiclePartSelectMenu;
  Ref<GameObject> cameraPoint;  // where the menu camera shows this slot; absent keeps the menu's own

  void Start() override;
  /// Binds the button to the slot and switches it off when the showroom car has no variants there.
  void Init() override;
  /// Opens the part-select menu on this slot, the cursor on the variant the car wears.
  void OnVehiclePartButtonClicked();

 private:
  void TakeOwnButton();
};
