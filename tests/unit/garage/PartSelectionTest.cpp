// Choosing a car's tuning parts and wheels in the garage: the customise view's slot buttons, the part-select
// menu browsing variants on the real showroom car, applying one for cash (saved to the car's file at once),
// and leaving, which puts the car back as saved. The cars get extra plain variants where a case needs more
// than their templates have, and lose a slot where a case needs one missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogFragments.h"
#include "VehicleGarageFixture.h"
#include "content/vehicles/VehicleNames.h"
#include "content/vehicles/VehicleTemplates.h"
#include "data/CarProfile.h"
#include "data/DataManager.h"
#include "garage/CustomizingManager.h"
#include "garage/GarageStyle.h"
#include "garage/VehicleCustomizeView.h"
#include "garage/VehiclePartButton.h"
#include "garage/VehiclePartSelectMenu.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/TuningPartParent.h"
#include "vehicle/WheelConfigurator.h"

namespace garage_test {
namespace {

namespace N = VehicleNames;

/// What every car built during a test gets changed into.
struct CarChanges {
  int minRearBumpers = 4;  // plain variants are added up to this many
  int minSpoilers = 3;
  bool noSpoiler = false;  // the spoiler holder is taken away
  bool noWheels = false;   // the wheel holders are taken away
};
CarChanges changes;

constexpr const char* kStepName = "part selection test cars";

void ChangeCar(GameObject& root, const VehicleModel&) {
  const auto atLeast = [&root](const char* holderName, int count) {
    Transform* holder = root.transform().FindDeep(holderName);
    if (!holder) return;
    for (int i = holder->childCount(); i < count; ++i)
      GameObject::Create("Plain Variant " + std::to_string(i), holder)->SetActive(false);
  };
  atLeast(N::kBumperRearParts, changes.minRearBumpers);
  atLeast(N::kSpoilerParts, changes.minSpoilers);
  if (changes.noSpoiler)
    if (Transform* spoiler = root.transform().FindDeep(N::kSpoilerParts))
      DestroyImmediate(spoiler->gameObject()->GetComponent<TuningPartParent>());
  if (changes.noWheels)
    for (WheelConfigurator* wheel : root.GetComponentsInChildren<WheelConfigurator>(true)) DestroyImmediate(wheel);
}

/// Indices of the active direct children of `holder`.
std::vector<int> Shown(const Transform& holder) {
  std::vector<int> shown;
  for (int i = 0; i < holder.childCount(); ++i)
    if (holder.GetChild(i)->gameObject()->activeSelf()) shown.push_back(i);
  return shown;
}

class PartSelectionTest : public VehicleGarageFixture {
 protected:
  void SetUp() override {
    VehicleGarageFixture::SetUp();
    changes = CarChanges{};
    VehicleTemplates::AddStep(VehicleTemplates::Phase::Game, kStepName, ChangeCar);
  }
  void TearDown() override {
    VehicleTemplates::RemoveStep(kStepName);
    VehicleGarageFixture::TearDown();
  }

  /// The garage with the customise views linked as the menu scene links them, car 0 chosen.
  void Build(int cash) {
    BuildGarage();
    {
      WakeBatch batch;
      const CustomizeViews views = BuildVehicleCustomizeViews(*selection->transform().parent());
      customize = static_cast<VehicleCustomizeView*>(views.customizeView);
      partMenu = static_cast<VehiclePartSelectMenu*>(views.partSelectMenu);
    }
    manage->customizationView = customize;
    customize->previousView = manage;
    customize->nextView = partMenu;
    partMenu->previousView = customize;
    menu->allMenuViews.push_back(customize);
    menu->allMenuViews.push_back(partMenu);
    StepFrames(1);
    ASSERT_TRUE(profileAt(0).isUnlocked);
    profiles().playerProfile.cashBalance = cash;
    ShowVehicle(0);
  }
  /// The hub's parts button, as the player reaches the customise view.
  void OpenCustomize() {
    menu->EnableView(manage);
    manage->Init();
    manage->OnCustomizeButtonClicked();
    StepFrames(2);  // the car placed before is gone
  }
  VehiclePartButton& SlotButton(TuningPart slot) {
    for (const Ref<VehiclePartButton>& b : customizing().allVehiclePartButtons)
      if (b->buttonType == slot) return *b;
    ADD_FAILURE() << "no button for slot " << static_cast<int>(slot);
    return *customizing().allVehiclePartButtons.front();
  }
  void OpenSlot(TuningPart slot) {
    ASSERT_TRUE(SlotButton(slot).button->interactable);
    SlotButton(slot).button->Click();
    StepSeconds(0.2);  // the price's tint is over
  }
  CustomizingManager& customizing() { return *CustomizingManager::Instance(); }
  Transform& OnCar(const char* name) {
    Transform* t = customizing().currentPlayerManager->transform().FindDeep(name);
    EXPECT_NE(t, nullptr) << name;
    return *t;
  }
  std::string Price() const { return partMenu->partPriceText->text(); }
  std::string Counter() const { return partMenu->partCountText->text(); }
  CarProfile SavedCar() {
    auto loaded = DataManager::LoadData<CarProfile>(ProfileManager::BasePath(), profileAt(0).profileName);
    EXPECT_TRUE(loaded.value.has_value());
    return loaded.value.value_or(CarProfile{});
  }
  int& cash() { return profiles().playerProfile.cashBalance; }

  VehicleCustomizeView* customize = nullptr;
  VehiclePartSelectMenu* partMenu = nullptr;
};

TEST_F(PartSelectionTest, ApplyingTheThirdRearBumperPaysSavesAndShowsOnTheNextPlacement) {
  // The car's set-up from a game is on file; a part bought later must not lose it.
  CarProfile onFile = PlayerManager::DefaultProfile();
  onFile.tireFriction = 0.8f;
  onFile.driveBalance = 0.4f;
  onFile.tractionControlRatio = 0.3f;
  onFile.boostValue = 1.5f;
  onFile.steeringLimitRatio = 0.7f;
  onFile.steeringAssistRatio = 0.2f;
  Build(600);
  ASSERT_TRUE(DataManager::SaveData(onFile, ProfileManager::BasePath(), profileAt(0).profileName));
  lists().RefreshActiveProfileList(GameModeType::Car);
  OpenCustomize();
  EXPECT_EQ(menu->currentView.get(), customize);

  OpenSlot(TuningPart::bumperRearPart);
  EXPECT_EQ(menu->currentView.get(), partMenu);
  const int count = customizing().partsCount;
  ASSERT_GE(count, 3);
  EXPECT_EQ(partMenu->partNameText->text(), Localization::Get("REAR_BUMPER"));
  EXPECT_EQ(Counter(), "1/" + std::to_string(count)) << "the cursor starts on the bumper the car wears";
  EXPECT_EQ(Price(), Localization::Get("APPLIED"));
  EXPECT_FALSE(partMenu->actionButton->interactable);

  partMenu->nextPartButton->Click();
  partMenu->nextPartButton->Click();
  StepSeconds(0.2);
  EXPECT_EQ(Counter(), "3/" + std::to_string(count));
  EXPECT_EQ(Shown(OnCar(N::kBumperRearParts)), std::vector<int>{2}) << "the preview is on the car";
  EXPECT_EQ(Price(), "$500");
  EXPECT_EQ(partMenu->partPriceText->color, garage::kGreen);
  EXPECT_EQ(cash(), 600) << "browsing is free";
  ASSERT_TRUE(partMenu->actionButton->interactable);

  partMenu->actionButton->Click();
  EXPECT_EQ(cash(), 100);
  EXPECT_EQ(DataManager::LoadData<PlayerProfile>(ProfileManager::BasePath(), "Profile").value->cashBalance, 100);
  EXPECT_EQ(Price(), Localization::Get("APPLIED"));
  EXPECT_FALSE(partMenu->actionButton->interactable);
  const CarProfile saved = SavedCar();
  EXPECT_EQ(saved.bumperRearPart.index, 2);
  EXPECT_EQ(saved.bumperFrontPart.index, 0);
  EXPECT_EQ(saved.tireFriction, onFile.tireFriction);
  EXPECT_EQ(saved.driveBalance, onFile.driveBalance);
  EXPECT_EQ(saved.tractionControlRatio, onFile.tractionControlRatio);
  EXPECT_EQ(saved.boostValue, onFile.boostValue);
  EXPECT_EQ(saved.steeringLimitRatio, onFile.steeringLimitRatio);
  EXPECT_EQ(saved.steeringAssistRatio, onFile.steeringAssistRatio);

  // A press the button no longer offers (a script, a stale state) charges nothing.
  partMenu->OnActionButtonClicked();
  EXPECT_EQ(cash(), 100);

  partMenu->OnBackButtonClick();
  StepFrames(2);
  EXPECT_EQ(menu->currentView.get(), customize);
  EXPECT_EQ(Shown(OnCar(N::kBumperRearParts)), std::vector<int>{2}) << "the car is placed again with its new bumper";
}

TEST_F(PartSelectionTest, PriceAndActionFollowTheBalanceAndWhatTheCarWears) {
  struct Row {
    const char* what;
    int cash;
    int worn;       // the rear bumper on file
    int steps;      // presses of next from the worn one
    const char* price;  // a term, or the price itself
    bool red;
    bool canApply;
    int cashAfterPress, wornAfterPress;  // after pressing apply whatever the button's state
  };
  const Row rows[] = {
      {"one short of the price", 499, 0, 1, "$500", true, false, 499, 0},
      {"exactly the price", 500, 0, 1, "$500", false, true, 0, 1},
      {"the applied one", 5000, 1, 0, "APPLIED", false, false, 5000, 1},
      // A balance below zero (spending is not clamped) still puts the car's own part back.
      {"back to the stock part, which is owned", -20, 2, -2, "OWNED", false, true, -20, 0},
  };
  Build(0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CarProfile onFile = PlayerManager::DefaultProfile();
    onFile.bumperRearPart.index = r.worn;
    ASSERT_TRUE(DataManager::SaveData(onFile, ProfileManager::BasePath(), profileAt(0).profileName));
    lists().RefreshActiveProfileList(GameModeType::Car);
    cash() = r.cash;
    OpenCustomize();
    OpenSlot(TuningPart::bumperRearPart);
    for (int i = 0; i < r.steps; ++i) partMenu->OnNextPartButtonClicked();
    for (int i = 0; i > r.steps; --i) partMenu->OnPreviousPartButtonClicked();
    StepSeconds(0.2);
    const std::string price = r.price[0] == '$' ? std::string(r.price) : Localization::Get(r.price);
    EXPECT_EQ(Price(), price);
    EXPECT_EQ(partMenu->partPriceText->color, r.red ? garage::kRed : garage::kGreen);
    EXPECT_EQ(partMenu->actionButton->interactable, r.canApply);

    partMenu->OnActionButtonClicked();
    EXPECT_EQ(cash(), r.cashAfterPress);
    EXPECT_EQ(SavedCar().bumperRearPart.index, r.wornAfterPress);
    partMenu->OnBackButtonClick();
  }
}

TEST_F(PartSelectionTest, WheelsWrapRoundEveryWheelAndAPreviewNotAppliedIsGoneOnLeaving) {
  Build(10000);
  OpenCustomize();
  OpenSlot(TuningPart::tirePart);
  const int wheels = customizing().VariantCount(TuningPart::tirePart);
  ASSERT_GE(wheels, 2);
  EXPECT_EQ(partMenu->partNameText->text(), Localization::Get("TIRES"));
  partMenu->OnPreviousPartButtonClicked();
  EXPECT_EQ(Counter(), std::to_string(wheels) + "/" + std::to_string(wheels)) << "previous on the first is the last";
  for (const char* wheel : N::kWheels) EXPECT_EQ(Shown(OnCar(wheel)), std::vector<int>{wheels - 1}) << wheel;
  partMenu->OnNextPartButtonClicked();
  EXPECT_EQ(Counter(), "1/" + std::to_string(wheels)) << "next on the last is the first";
  for (const char* wheel : N::kWheels) EXPECT_EQ(Shown(OnCar(wheel)), std::vector<int>{0}) << wheel;

  // A spoiler tried on and not bought.
  partMenu->OnBackButtonClick();
  StepFrames(2);
  OpenSlot(TuningPart::spoilerPart);
  partMenu->OnNextPartButtonClicked();
  EXPECT_EQ(Shown(OnCar(N::kSpoilerParts)), std::vector<int>{1});
  partMenu->OnBackButtonClick();
  StepFrames(2);
  EXPECT_EQ(Shown(OnCar(N::kSpoilerParts)), std::vector<int>{0});
  EXPECT_EQ(cash(), 10000);
  EXPECT_EQ(lists().GetAttributeByKey(nullptr, "spoilerPart")->aIndex, 0);

  // Back from the customise view: the hub as it was left.
  customize->OnBackButtonClicked();
  EXPECT_EQ(menu->currentView.get(), manage);
}

TEST_F(PartSelectionTest, TheCursorStaysWithinTheOpenedSlot) {
  Build(10000);
  // A saved index beyond the slot's variants (a car that lost variants since): the counter starts on the
  // first.
  CarProfile onFile = PlayerManager::DefaultProfile();
  onFile.spoilerPart.index = 40;
  ASSERT_TRUE(DataManager::SaveData(onFile, ProfileManager::BasePath(), profileAt(0).profileName));
  lists().RefreshActiveProfileList(GameModeType::Car);
  OpenCustomize();
  OpenSlot(TuningPart::spoilerPart);
  const int spoilers = customizing().partsCount;
  EXPECT_EQ(Counter(), "1/" + std::to_string(spoilers));
  EXPECT_EQ(Price(), Localization::Get("OWNED"));

  // The cursor left far out by another slot or car.
  customizing().currentPartIndex = 99;
  partMenu->UpdateCounter(false);
  EXPECT_EQ(Counter(), std::to_string(spoilers) + "/" + std::to_string(spoilers));
  customizing().currentPartIndex = 99;
  partMenu->OnNextPartButtonClicked();
  EXPECT_EQ(Counter(), "1/" + std::to_string(spoilers)) << "next from the last in range";
  customizing().currentPartIndex = -5;
  partMenu->OnActionButtonClicked();
  EXPECT_EQ(SavedCar().spoilerPart.index, 0) << "an applied index always lies within the slot";
  EXPECT_EQ(cash(), 10000) << "the stock spoiler is owned";
}

TEST_F(PartSelectionTest, ASlotTheCarLacksHasItsButtonOff) {
  changes.noSpoiler = true;
  changes.noWheels = true;
  Build(10000);
  OpenCustomize();
  for (const Ref<VehiclePartButton>& b : customizing().allVehiclePartButtons) {
    SCOPED_TRACE(static_cast<int>(b->buttonType));
    const bool missing = b->buttonType == TuningPart::spoilerPart || b->buttonType == TuningPart::tirePart;
    EXPECT_EQ(b->button->interactable, !missing);
  }
  LogCapture log;
  SlotButton(TuningPart::tirePart).OnVehiclePartButtonClicked();
  SlotButton(TuningPart::spoilerPart).OnVehiclePartButtonClicked();
  EXPECT_EQ(menu->currentView.get(), customize) << "a slot the car lacks opens nothing";
  EXPECT_TRUE(log.ContainsFragment("has no tirePart variants"));
  EXPECT_TRUE(log.ContainsFragment("has no spoilerPart variants"));
}

TEST_F(PartSelectionTest, KeysAloneBrowseApplyAndGoBack) {
  Input::Reset();
  const auto press = [this](KeyCode key) {
    Input::SetKey(key, true);
    StepFrames(1);
    Input::SetKey(key, false);
    StepFrames(1);
  };
  FocusNavigator& focus = UiSystem::Get().focus();
  focus.SetVisible(true);
  Build(600);
  OpenCustomize();
  EXPECT_EQ(focus.focused(), SlotButton(TuningPart::bumperFrontPart).button.get());
  press(KeyCode::DownArrow);
  EXPECT_EQ(focus.focused(), SlotButton(TuningPart::bumperRearPart).button.get());
  press(KeyCode::Return);
  EXPECT_EQ(menu->currentView.get(), partMenu);
  EXPECT_EQ(focus.focused(), partMenu->nextPartButton.get());
  press(KeyCode::Return);
  EXPECT_EQ(Counter(), "2/" + std::to_string(customizing().partsCount));
  press(KeyCode::DownArrow);
  EXPECT_EQ(focus.focused(), partMenu->actionButton.get());
  press(KeyCode::Return);
  EXPECT_EQ(cash(), 100);
  press(KeyCode::Escape);
  EXPECT_EQ(menu->currentView.get(), customize);
  press(KeyCode::Escape);
  EXPECT_EQ(menu->currentView.get(), manage);
}

}  // namespace
}  // namespace garage_test
