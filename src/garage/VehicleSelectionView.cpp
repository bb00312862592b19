/*
 * Shows the vehicle at a shared cursor and sells it or lends it for a test drive. Browsing moves
 * the cursor, puts that car on the turntable and calls RefreshUI, which sets price, buttons and
 * count afresh from the profile and the cash balance. A buy press reads the profile and balance
 * again, then charges, opens the shop or does neither, and refreshes. The helpers look the
 * managers up on each call and fall back to null, zero or nothing when one is absent, so an absent
 * list takes the same path as an empty one.
 */
#include "garage/VehicleSelectionView.h"

#include <algorithm>
#include <string>

#include "data/DataManager.h"
#include "data/GameModeType.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "garage/GarageStyle.h"
#include "garage/MainMenuManager.h"
#include "garage/ShopManager.h"
#include "garage/Spawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/sdk/Localization.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"

namespace {

constexpr float kTintSeconds = 0.1f;

/// Opens the shop, where the player can earn the missing cash.
void OpenShop() {
  if (ShopManager* shop = ShopManager::Instance()) {
    shop->OpenShopView();
  } else {
    Log::Error("VehicleSelectionView: no shop in the garage, the shop cannot open");
  }
}

/// The browsing cursor: the showroom's index, or the catalogue's when there is no showroom.
int Cursor() {
  // The showroom's index wins when both managers exist; with neither, 0 is returned and
  // ProfileAt(0) then gives null.
  if (Spawner* showroom = Spawner::Instance()) return showroom->playerIndex;
  PlayerListManager* lists = PlayerListManager::Instance();
  return lists ? lists->playerIndex : 0;
}

// Writes both indices, since Cursor reads the showroom first while the catalogue's index must
// follow it. Writing just one would let the car on show and the chosen car drift apart.
void SetCursor(int index) {
  if (Spawner* showroom = Spawner::Instance()) showroom->playerIndex = index;
  if (PlayerListManager* lists = PlayerListManager::Instance()) lists->playerIndex = index;
}

// Call it after SetCursor, as both callers do, so that the index is already the new one when the
// car is spawned.
void ShowOnTurntable() {
  if (Spawner* showroom = Spawner::Instance()) showroom->SpawnVehicle(true);
}

int VehicleCount() {
  PlayerListManager* lists = PlayerListManager::Instance();
  return lists ? static_cast<int>(lists->activeProfiles.size()) : 0;
}

// The range is tested while the index is still signed: -1 cast to size_t would become a huge
// position.
GenericProfileRef ProfileAt(int index) {
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!lists || index < 0 || index >= static_cast<int>(lists->activeProfiles.size())) return nullptr;
  return lists->activeProfiles[static_cast<std::size_t>(index)];
}

// Without a profile manager the balance counts as 0, so a car priced above 0 shows as too dear and
// a free one still as affordable.
int Balance() {
  ProfileManager* profiles = ProfileManager::Instance();
  return profiles ? profiles->playerProfile.cashBalance : 0;
}

/// A catalogue price below zero would pay the player for buying: it counts as free.
int PriceOf(const GenericPlayerProfile& profile) {
  if (profile.profileUnlockPrice >= 0) return profile.profileUnlockPrice;
  Log::Error("VehicleSelectionView: " + profile.profileName + " has a negative price, it counts as 0");
  return 0;
}

void SetShown(const Ref<Button>& button, bool shown) {
  if (button) button->gameObject()->SetActive(shown);
}
void SetShown(const Ref<Image>& image, bool shown) {
  if (image) image->gameObject()->SetActive(shown);
}
void SetShown(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
void SetInteractable(const Ref<Button>& button, bool interactable) {
  if (button) button->interactable = interactable;
}

// Fades from whatever colour the text has now, so a tint cut short continues without a jump.
void TintText(const Ref<Text>& text, Color to) {
  if (!text) return;
  // A refresh during the last one's tint takes over from it rather than racing it.
  Tween::KillTarget(text.get());
  // The lambdas test this Ref on every step because the text may be destroyed before the tint
  // ends; the getter then answers white and the setter does nothing.
  Ref<Text> target = text;
  Tween::Color(
      text.get(), [target] { return target ? target->color.vec4() : glm::vec4(1.0f); },
      [target](glm::vec4 c) {
        if (target) target->color = Color(c);
      },
      to.vec4(), kTintSeconds);
}

/// The button backgrounds change at once (their tint tween is completed the moment it starts).
void TintNow(const Ref<Image>& image, Color to) {
  // The running tween is killed first, or its next step would overwrite the colour set here.
  if (!image) return;
  Tween::KillTarget(image.get());
  image->color = to;
}

}  // namespace

void VehicleSelectionView::Init() {
  RebindButton(backButton, [this] { OnBackButtonClick(); });
  RebindButton(nextButton, [this] { OnNextButtonClick(); });
  RebindButton(positiveIndexButton, [this] { OnPositiveIndexButtonClicked(); });
  RebindButton(negativeIndexButton, [this] { OnNegativeIndexButtonClicked(); });
  RebindButton(buyButton, [this] { OnBuyButtonClicked(); });
  RebindButton(testDriveButton, [this] { OnTestDriveButtonClicked(); });
  RefreshUI();
}

void VehicleSelectionView::OnNextButtonClick() {
  SwitchTo(nextView.get(), true);
}

void VehicleSelectionView::OnBackButtonClick() {
  SwitchTo(previousView.get(), false);
}

void VehicleSelectionView::OnPositiveIndexButtonClicked() { Browse(+1); }
void VehicleSelectionView::OnNegativeIndexButtonClicked() { Browse(-1); }

// Steps by one and wraps at both ends: with 3 vehicles, index 2 plus 1 gives 3 and becomes 0,
// while index 0 minus 1 becomes 2. An empty list must leave first, because the wrap to count - 1
// would store -1 as the cursor.
void VehicleSelectionView::Browse(int step) {
  const int count = VehicleCount();
  if (count == 0) return ShowEmpty();
  int index = Cursor() + step;
  if (index > count - 1) index = 0;
  if (index < 0) index = count - 1;
  SetCursor(index);
  ShowOnTurntable();
  RefreshUI();
}

// Sets the shared controls again on each call, because ShowEmpty or the other branch may have left
// them off or hidden.
void VehicleSelectionView::RefreshUI() {
  if (VehicleCount() == 0) return ShowEmpty();
  GenericProfileRef profile = ProfileAt(Cursor());
  if (!profile) {
    // No vehicle at the cursor: back to the first one (once; a list without a first shows nothing).
    SetCursor(0);
    ShowOnTurntable();
    profile = ProfileAt(0);
    if (!profile) return ShowEmpty();
  }

  // ShowEmpty hides the text's parent panel, not the text, so it is the parent that has to come
  // back.
  if (vehiclePriceText) {
    if (Transform* panel = vehiclePriceText->transform().parent()) panel->gameObject()->SetActive(true);
  }
  SetShown(writeUsPanel, false);
  SetInteractable(positiveIndexButton, true);
  SetInteractable(negativeIndexButton, true);

  if (profile->isUnlocked) {
    if (vehiclePriceText) vehiclePriceText->SetText(Localization::Get("OWNED"));
    SetShown(buyButton, false);
    SetShown(buyButtonBackground, false);
    SetShown(testDriveButton, false);
    SetShown(testDriveButtonBackground, false);
    TintText(vehiclePriceText, garage::kGreen);
    SetInteractable(nextButton, true);
    SetShown(ratePanel, true);
  } else {
    const int price = PriceOf(*profile);
    SetShown(buyButton, true);
    // The button stays pressable when the cash is short, since that press opens the shop.
    SetInteractable(buyButton, true);
    SetShown(buyButtonBackground, true);
    // A balance equal to the price is enough: 500 against 500 gives green, 499 gives a yellow
    // button and a red price.
    const bool affordable = Balance() >= price;
    TintNow(buyButtonBackground, affordable ? garage::kGreen : garage::kYellow);
    if (vehiclePriceText) vehiclePriceText->SetText("$" + std::to_string(price));
    TintText(vehiclePriceText, affordable ? garage::kGreen : garage::kRed);
    SetInteractable(nextButton, false);
    SetShown(testDriveButton, true);
    SetShown(testDriveButtonBackground, true);
    SetShown(ratePanel, false);
  }
  // The cursor counts from 0, so the first of 12 vehicles reads "1/12".
  if (vehicleCountText)
    vehicleCountText->SetText(std::to_string(Cursor() + 1) + "/" + std::to_string(VehicleCount()));
}

// Leaves the back button alone, so the player can still get out of an empty browser.
void VehicleSelectionView::ShowEmpty() {
  Log::Error("VehicleSelectionView: the vehicle list is empty, nothing to show");
  if (vehiclePriceText) {
    if (Transform* panel = vehiclePriceText->transform().parent()) panel->gameObject()->SetActive(false);
  }
  if (vehicleCountText) vehicleCountText->SetText("");
  for (const Ref<Button>& button : {buyButton, testDriveButton}) SetShown(button, false);
  SetShown(buyButtonBackground, false);
  SetShown(testDriveButtonBackground, false);
  SetShown(ratePanel, false);
  SetShown(writeUsPanel, false);
  for (const Ref<Button>& button : {positiveIndexButton, negativeIndexButton, buyButton, testDriveButton, nextButton})
    SetInteractable(button, false);
}

// Reads the vehicle at the cursor at the moment of the press, and each way out ends in RefreshUI,
// so the view shows the new state whether or not anything was bought.
void VehicleSelectionView::OnBuyButtonClicked() {
  Log::Info("OnBuyButtonClicked");
  GenericProfileRef profile = ProfileAt(Cursor());
  ProfileManager* profiles = ProfileManager::Instance();
  if (!profile || !profiles) {
    Log::Error("VehicleSelectionView: nothing to buy");
    return RefreshUI();
  }
  if (profile->isUnlocked) {
    // A second press (a key held, a late tap) must not charge for a car already owned.
    Log::Info("VehicleSelectionView: " + profile->profileName + " is owned already");
    return RefreshUI();
  }
  const int price = PriceOf(*profile);
  // The same comparison as in RefreshUI, so a green button buys and a yellow one opens the shop.
  if (profiles->playerProfile.cashBalance < price) {
    OpenShop();
  } else {
    Buy(*profile, price);
  }
  RefreshUI();
}

// The order is unlock, save, check the file, charge: cash leaves the balance only after the car's
// file has been found.
void VehicleSelectionView::Buy(GenericPlayerProfile& profile, int price) {
  PlayerListManager* lists = PlayerListManager::Instance();
  if (!lists) return;
  // Set before SaveData, so that the profile handed over for saving is already the owned one.
  profile.isUnlocked = true;
  lists->SaveData(profile, GameModeType::Car);
  // The car's file is the proof of purchase. Without it the car would be locked again at the next start:
  // the player keeps the cash and the car stays for sale.
  if (!DataManager::FileExists(ProfileManager::BasePath(), profile.profileName)) {
    // Takes the unlock back in the profile first and then passes it to the active list, so both
    // show the car as locked again.
    profile.isUnlocked = false;
    if (lists->activeList) lists->activeList->ConvertFromGeneric(profile);
    Log::Error("VehicleSelectionView: " + profile.profileName + " could not be saved, nothing is charged");
    return;
  }
  // No null test is needed: OnBuyButtonClicked, the one caller, has already returned if the
  // manager is absent. A price of 500 is added as -500.
  ProfileManager::Instance()->AddCash(-price);
}

void VehicleSelectionView::OnTestDriveButtonClicked() {
  Log::Info("OnTestDriveButtonClicked");
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  // The view owns the callback: a reward that arrives after the view is gone pays nothing.
  Ref<VehicleSelectionView> self(this);
  ads->DisplayRewarded(
      [self] {
        if (self) self->OnTestDriveRewarded();
      },
      this);
}

void VehicleSelectionView::OnTestDriveRewarded() {
  // Stored before the scene load begins, so the mark is in place when the next scene starts. The
  // car's profile is not touched: it stays locked and no cash is taken.
  PlayerPrefs::SetInt("TestDrive", 1);
  if (MainMenuManager* menu = MainMenuManager::Instance()) {
    menu->BeginLoadScene();
  } else {
    Log::Error("VehicleSelectionView: no main menu to leave for the test drive");
  }
}
