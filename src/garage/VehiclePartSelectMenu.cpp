/*
 * Lets the player browse the variants of the selected tuning slot and fit the one on show, for a
 * price or for nothing. The customising manager holds the slot and its cursor; currentIndex is
 * this menu's copy, taken by UpdateCounter. UpdateUI then compares that copy with the index in the
 * vehicle's profile to choose the label, its colour and the button's state, so UpdateCounter has
 * to run first after any change of slot or cursor. The action button repeats the checks before it
 * charges, writes the profile and saves it.
 */
#include "garage/VehiclePartSelectMenu.h"

#include <string>

#include "data/GameModeType.h"
#include "data/GenericProfileAttribute.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "garage/CustomizingManager.h"
#include "garage/GarageStyle.h"
#include "garage/MainMenuManager.h"
#include "platform/core/Log.h"
#include "platform/sdk/Localization.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {

constexpr float kTintSeconds = 0.1f;

/// What applying the variant on show means for the player.
enum class PartState { Applied, Owned, ForSale };

// Without a profile manager the balance is 0, so nothing with a price can be bought.
int Balance() {
  const ProfileManager* profiles = ProfileManager::Instance();
  return profiles ? profiles->playerProfile.cashBalance : 0;
}

void TintText(const Ref<Text>& text, Color to) {
  if (!text) return;
  // A refresh during the last one's tint takes over from it rather than racing it.
  Tween::KillTarget(text.get());
  // The tween runs on after this function returns, so the lambdas hold their own Ref and test it
  // at each call: once the text is gone, the getter gives white and the setter does nothing.
  Ref<Text> target = text;
  Tween::Color(
      text.get(), [target] { return target ? target->color.vec4() : glm::vec4(1.0f); },
      [target](glm::vec4 c) {
        if (target) target->color = Color(c);
      },
      to.vec4(), kTintSeconds);
}

// Points into the profile's own data rather than a copy, so the action button can write the new
// index through it. Null means no list manager or no such attribute.
GenericProfileAttribute* SlotAttribute(const CustomizingManager& customizing) {
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!lists) return nullptr;
  return lists->GetAttributeByKey(customizing.playerProfile,
                                  tuningPartNames[static_cast<int>(customizing.currentlySelectedTuningPart)]);
}

/// The stock variant is the car's own: it goes back on for nothing.
PartState StateOf(const GenericProfileAttribute* attribute, int index) {
  if (attribute && attribute->aIndex == index) return PartState::Applied;
  return index == 0 ? PartState::Owned : PartState::ForSale;
}

}  // namespace

// Null for a value outside the enum; UpdateUI then leaves the name text as it was.
const char* VehiclePartSelectMenu::PartNameTerm(TuningPart slot) {
  switch (slot) {
    case TuningPart::bumperFrontPart: return "FRONT_BUMPER";
    case TuningPart::bumperRearPart: return "REAR_BUMPER";
    case TuningPart::hoodPart: return "HOOD AIR INTAKE";
    case TuningPart::spoilerPart: return "SPOILER";
    case TuningPart::roofPart: return "ROOF AIR INTAKE";
    case TuningPart::tirePart: return "TIRES";
    case TuningPart::bodyPart: return "VEHICLE_BODY";
  }
  return nullptr;
}

void VehiclePartSelectMenu::Init() {
  // Bound before the manager is looked up, so the back button works even when there is no car to
  // customise.
  RebindButton(backButton, [this] { OnBackButtonClick(); });
  RebindButton(previousPartButton, [this] { OnPreviousPartButtonClicked(); });
  RebindButton(nextPartButton, [this] { OnNextPartButtonClicked(); });
  RebindButton(actionButton, [this] { OnActionButtonClicked(); });

  CustomizingManager* customizing = CustomizingManager::Instance();
  if (!customizing) {
    Log::Error("VehiclePartSelectMenu: no customising manager; the car stays as it is");
    return;
  }
  // The manager is set up first, because the counter and the labels are both read from its slot,
  // cursor and profile.
  customizing->Init();
  UpdateCounter(customizing->currentlySelectedTuningPart == TuningPart::tirePart);
  UpdateUI();
}

void VehiclePartSelectMenu::UpdateCounter(bool wheels) {
  CustomizingManager* customizing = CustomizingManager::Instance();
  if (!customizing) return;
  // The cursor is kept for every slot and car; a slot with fewer variants brings it into its range.
  currentIndex = customizing->SelectedCursor();
  const int count = wheels ? customizing->VariantCount(TuningPart::tirePart) : customizing->partsCount;
  // The cursor counts from 0 and the label from 1: cursor 2 of 5 variants shows "3/5", and an
  // empty slot shows "0/0".
  if (partCountText) partCountText->SetText(std::to_string(count > 0 ? currentIndex + 1 : 0) + "/" + std::to_string(count));
}

void VehiclePartSelectMenu::UpdateUI() {
  // Noted before the early return below; otherwise Update would call this again on each frame
  // while there is no manager.
  shownLanguage_ = Localization::Version();
  currentPartPrice = kPartPrice;
  CustomizingManager* customizing = CustomizingManager::Instance();
  if (!customizing) return;
  if (const char* term = PartNameTerm(customizing->currentlySelectedTuningPart))
    if (partNameText) partNameText->SetText(Localization::Get(term));

  const GenericProfileAttribute* attribute = SlotAttribute(*customizing);
  // Only a car of the player's with such a slot takes a part.
  const bool fittable = attribute && customizing->playerProfile && customizing->playerProfile->isUnlocked &&
                        customizing->VariantCount(customizing->currentlySelectedTuningPart) > 0;
  // With a null attribute, index 0 lands in Owned and others in ForSale, but fittable is false
  // then, so the button stays off.
  switch (StateOf(attribute, currentIndex)) {
    case PartState::Applied:
      if (actionButton) actionButton->interactable = false;
      if (partPriceText) partPriceText->SetText(Localization::Get("APPLIED"));
      TintText(partPriceText, garage::kGreen);
      return;
    case PartState::Owned:
      if (actionButton) actionButton->interactable = fittable;
      if (partPriceText) partPriceText->SetText(Localization::Get("OWNED"));
      TintText(partPriceText, garage::kGreen);
      return;
    case PartState::ForSale: {
      // A balance equal to the price is enough. The colour follows the money alone: on a car the
      // player does not own the price can be green while the button is off.
      const bool affordable = Balance() >= currentPartPrice;
      if (actionButton) actionButton->interactable = affordable && fittable;
      TintText(partPriceText, affordable ? garage::kGreen : garage::kRed);
      if (partPriceText) partPriceText->SetText("$" + std::to_string(currentPartPrice));
      return;
    }
  }
}

void VehiclePartSelectMenu::OnPreviousPartButtonClicked() { Browse(-1); }
void VehiclePartSelectMenu::OnNextPartButtonClicked() { Browse(+1); }

void VehiclePartSelectMenu::Browse(int step) {
  CustomizingManager* customizing = CustomizingManager::Instance();
  if (!customizing) return;
  // The manager moves its cursor first; the counter then copies the new position, and UpdateUI
  // judges the variant at that position.
  customizing->Browse(step);
  UpdateCounter(customizing->currentlySelectedTuningPart == TuningPart::tirePart);
  UpdateUI();
}

void VehiclePartSelectMenu::OnActionButtonClicked() {
  Log::Info("ActionButtonClicked");
  CustomizingManager* customizing = CustomizingManager::Instance();
  ProfileManager* profiles = ProfileManager::Instance();
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!customizing || !profiles || !lists || !customizing->playerProfile) {
    Log::Error("VehiclePartSelectMenu: no customising manager, profile or vehicle; nothing is applied");
    return;
  }
  // Saving a car's profile makes it the player's: a car not bought is never fitted.
  if (!customizing->playerProfile->isUnlocked) {
    Log::Warning("VehiclePartSelectMenu: " + customizing->playerProfile->profileName +
                 " is not the player's; nothing is applied");
    return;
  }
  // The button's state may be stale (a balance spent elsewhere, a press from a script): check again.
  const TuningPart slot = customizing->currentlySelectedTuningPart;
  const std::string slotName(tuningPartNames[static_cast<int>(slot)]);
  const int count = customizing->VariantCount(slot);
  // Read again from the manager, so the variant charged for is the one at its cursor now, not the
  // one at the last refresh.
  currentIndex = customizing->SelectedCursor();
  GenericProfileAttribute* attribute = SlotAttribute(*customizing);
  if (!attribute || count <= 0) {
    Log::Warning("VehiclePartSelectMenu: " + customizing->playerProfile->profileName + " has no " + slotName +
                 " to fit; nothing is applied");
    // This exit and the two below redraw, so a button left on by a stale state is corrected by the
    // press itself.
    UpdateUI();
    return;
  }
  const PartState state = StateOf(attribute, currentIndex);
  if (state == PartState::Applied) {
    Log::Info("VehiclePartSelectMenu: " + slotName + " " + std::to_string(currentIndex) + " is already applied");
    UpdateUI();
    return;
  }
  // Going back to the stock variant costs 0, which skips both the balance check and the charge.
  const int price = state == PartState::Owned ? 0 : kPartPrice;
  if (price > 0 && Balance() < price) {
    Log::Info("VehiclePartSelectMenu: $" + std::to_string(Balance()) + " is short of the $" + std::to_string(price) +
              " for " + slotName + " " + std::to_string(currentIndex));
    UpdateUI();
    return;
  }

  // The index is written before SaveData, so the saved profile holds the new part. The closing
  // UpdateUI finds the variant applied and turns the button off; a further press on it would stop
  // at the Applied check above and charge nothing.
  if (price > 0) profiles->AddCash(-price);
  attribute->aIndex = currentIndex;
  lists->SaveData(*customizing->playerProfile, GameModeType::Car);
  UpdateUI();
}

void VehiclePartSelectMenu::OnBackButtonClick() {
  SwitchTo(previousView.get(), true);
}

void VehiclePartSelectMenu::Update() {
  // The labels are localised when they are written, so a language change needs a redraw; UpdateUI
  // stores the new version, which makes this run once per change.
  if (shownLanguage_ != Localization::Version()) UpdateUI();
}
