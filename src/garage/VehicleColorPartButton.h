// One button of the paint menu: it chooses the slot to paint (the body or one tuning part), flies the
// camera to it and opens the swatches.
#pragma once

#include <string>

#include "data/GenericProfileAttribute.h"
#include "garage/CustomizingManager.h"
#include "platform/core/Object.h"
#include "vehicle/TuningPart.h"

class Button;
class GameObject;
class VehicleColoringMenu;

class VehicleColorPartButton : public CustomizingButton {
 public:
  Ref<Button> button;
  TuningPart buttonType = TuningPart::bodyPart;  // the slot it selects
  Ref<GameObject> cameraPoint;                   // where the menu camera flies to show the slot
  GenericProfileAttribute partValues;            // the slot's attribute as of the last Init (hood, spoiler, roof)
  Ref<VehicleColoringMenu> vehicleColoringMenu;  // the view it opens

  /// Binds the button and decides whether the slot can be painted: not when the showroom car has nothing
  /// to paint there (no holder for a part, a bare variant worn, no body component for the body), nor for a
  /// hood, spoiler or roof that wears its first variant.
  void Init() override;
  /// Selects the slot and opens the swatches.
  void OnVehicleColorPartClicked();

  /// The name shown for a slot: the localised term, "BODY" as it is for the body.
  static std::string SlotName(TuningPart slot);
  /// The localisation term of a slot's name; empty for the body, which is always called kBodyName.
  static std::string SlotTerm(TuningPart slot);
  static constexpr const char* kBodyName = "BODY";
};
