// The garage's customising state, shared by the part and paint menus: the showroom car being customised,
// its wheel holders and profile, the slot chosen in the menus and the cursors that browse its variants. The
// menu scene's single instance; the state lives as long as the menu scene.
#pragma once

#include <vector>

#include "data/PlayerListBase.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "vehicle/TuningPart.h"

class MenuViewBase;
class PlayerManager;
class TuningPartParent;
class VehicleBodyPart;
class VehiclePartButton;
class WheelConfigurator;

/// A button of the part or paint menus that the manager binds again each time those menus place the car.
class CustomizingButton : public Component {
 public:
  virtual void Init() {}
};

class CustomizingManager : public Component, public Singleton<CustomizingManager> {
 public:
  Ref<PlayerManager> currentPlayerManager;  // the showroom car being customised
  Ref<MenuViewBase> vehicleCustomizeView;   // the view holding the part buttons
  std::vector<Ref<VehiclePartButton>> allVehiclePartButtons;
  std::vector<Ref<CustomizingButton>> allVehicleColorPartButtons;  // the paint menu's slot buttons

  // part selection
  TuningPart currentlySelectedTuningPart = TuningPart::bumperFrontPart;  // the slot chosen in the menus
  Ref<TuningPartParent> currentTuningPartParent;  // the holder being browsed; null for the wheels
  int currentPartIndex = 0;    // the part cursor
  int partsCount = 0;          // variants of currentTuningPartParent
  std::vector<Ref<WheelConfigurator>> wheelConfigs;  // the showroom car's wheel holders
  int currentWheelsIndex = 0;  // the wheel cursor
  GenericProfileRef playerProfile;  // the chosen vehicle's profile

  /// Places the chosen vehicle again as saved (standing still), binds every part and paint button and
  /// points the fields above at the new showroom car.
  void Init();
  /// The body component of currentPlayerManager, or null.
  VehicleBodyPart* FindBodyComponent() const;

  /// Variants of `slot` on the showroom car: the first wheel holder's for the wheels, the slot's holder's
  /// otherwise; 0 when the car has no holder for it (its button is then disabled).
  int VariantCount(TuningPart slot) const;
  /// Opens `slot` for browsing: its holder, its count, and the cursor on the variant the car wears (or the
  /// first when the saved index lies outside the slot's variants).
  void SelectSlot(TuningPart slot);
  /// The cursor of the selected slot, brought within 0 … count − 1 (0 when the slot has no variants).
  int SelectedCursor();
  /// Moves the selected slot's cursor by `step` with wrap-around and shows that variant on the car.
  void Browse(int step);
  /// The saved variant index of `slot` on the chosen vehicle, or -1 when its profile lacks the slot.
  int AppliedIndex(TuningPart slot) const;
};
