// The part-select menu: browses the variants of one tuning slot on the showroom car, one at a time, and
// applies the one on show for a fixed price. The car's stock variant (the first) is owned and goes back
// on for nothing; the variant the car wears shows as applied. Browsing only previews; applying pays and
// saves the car's profile at once. Leaving places the car again as saved, so a preview not applied goes.
#pragma once

#include <cstdint>

#include "garage/MenuViewBase.h"
#include "platform/core/Object.h"
#include "vehicle/TuningPart.h"

class Button;
class Text;

class VehiclePartSelectMenu : public MenuViewBase {
 public:
  static constexpr int kPartPrice = 500;  // cash, every variant of every slot

  Ref<Button> previousPartButton, nextPartButton;
  Ref<Button> actionButton;  // applies the variant on show
  Ref<Text> partCountText;   // "2/4"
  Ref<Text> partPriceText;   // "$500", or that the variant is owned or applied
  Ref<Text> partNameText;    // the slot's name in the player's language
  int currentPartPrice = kPartPrice;  // what applying the variant on show costs
  int currentIndex = 0;               // the variant on show, copied from the customising manager

  /// Binds the buttons, places the car again as saved and refreshes for the slot chosen last.
  void Init() override;
  /// Writes the counter and copies the cursor (the wheel cursor for the wheels).
  void UpdateCounter(bool wheels);
  /// Writes the slot's name, the price or state, and whether the variant on show can be applied.
  void UpdateUI();
  void OnPreviousPartButtonClicked();
  void OnNextPartButtonClicked();
  /// Pays for the variant on show, fits it and saves the car; refused (and logged) when the variant is
  /// already applied, the balance falls short or the slot has no such variant.
  void OnActionButtonClicked();
  /// Back to the customise view, which places the car again as saved.
  void OnBackButtonClick() override;

  /// The term naming `slot` in the menus, or null for a value outside the slots.
  static const char* PartNameTerm(TuningPart slot);

  /// The texts follow a change of language while the menu is shown.
  void Update() override;

 private:
  void Browse(int step);
  std::uint64_t shownLanguage_ = 0;
};
