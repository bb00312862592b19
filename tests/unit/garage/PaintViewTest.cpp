// The paint menus on the real showroom: a slot, then a swatch; the colour shows on the turntable car at
// once, is written to the car's file with everything else the file held, comes back on the next visit and
// in a game; slots with nothing to paint are off; keys alone find the way back.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "LogFragments.h"
#include "VehicleGarageFixture.h"
#include "content/vehicles/VehicleNames.h"
#include "data/DataManager.h"
#include "data/RecordFields.h"
#include "garage/ColorButton.h"
#include "garage/CustomizingManager.h"
#include "garage/VehicleColorMenu.h"
#include "garage/VehicleColorPartButton.h"
#include "garage/VehicleColoringMenu.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Renderer.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/CarSetup.h"
#include "vehicle/ColorText.h"
#include "vehicle/CustomizationManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/TuningPartParent.h"
#include "vehicle/VehicleBodyPart.h"

namespace garage_test {
namespace {

namespace N = VehicleNames;

// The six setup values the car setup panel saves in a game.
constexpr std::array<float, 6> kSetup{1.25f, 0.4f, 0.55f, 6.5f, 0.7f, 0.35f};

Color Drawn(const GameObject& object) {
  auto* renderer = object.GetComponent<MeshRenderer>();
  EXPECT_NE(renderer, nullptr) << object.name();
  return renderer ? renderer->drawnMaterials().at(0)->color() : Color();
}

GameObject& Find(GameObject* car, const char* name) {
  Transform* found = car ? car->transform().FindDeep(name) : nullptr;
  EXPECT_NE(found, nullptr) << name;
  return found ? *found->gameObject() : *car;
}

class PaintViewTest : public VehicleGarageFixture {
 protected:
  /// The car's file before the garage starts: `edit` changes the catalogue's profile, which also gets the
  /// setup values a game saved.
  template <class Edit>
  void SaveFirstCar(Edit edit) {
    auto cars = Catalogue::LoadCars(Catalogue::Folder() / "cars.json");
    ASSERT_TRUE(cars);
    carName = cars->front().templateName;
    CarProfile saved = cars->front().profile;
    for (std::size_t i = 0; i < kSetup.size(); ++i) CarSetup::ProfileField(saved, CarSetup::kTypes[i]) = kSetup[i];
    edit(saved);
    ASSERT_TRUE(DataManager::SaveData(saved, "P1", carName));
  }

  /// The garage with the paint menus linked off the hub as the menu scene links them, and a menu camera.
  void BuildPaintGarage() {
    BuildGarage();
    {
      WakeBatch batch;
      // The part menus' builder runs first in the menu scene and makes the shared manager.
      partsManager = GameObject::Create("CustomizingManager")->AddComponent<CustomizingManager>();
      const ColorViews paint = BuildVehicleColorViews(*selection->transform().parent());
      colorMenu = static_cast<VehicleColorMenu*>(paint.colorMenu);
      coloring = static_cast<VehicleColoringMenu*>(paint.coloringMenu);
      colorMenu->previousView = manage;
      manage->coloringView = colorMenu;
      menu->allMenuViews.emplace_back(colorMenu);
      menu->allMenuViews.emplace_back(coloring);
      colorMenu->gameObject()->SetActive(false);
      coloring->gameObject()->SetActive(false);
      // The menu scene gives the swatches' view a camera point of its own, as it does every garage branch.
      coloring->cameraPoint = GameObject::Create("Branch Camera Point");
      coloring->cameraPoint->transform().SetPosition({-1.2f, 1.7f, 7.4f});
      camera = GameObject::Create("Menu Camera")->AddComponent<Camera>();
      menu->mainCamera = camera;
    }
    StepFrames(1);
    if (carName.empty()) carName = profileAt(0).profileName;
  }

  /// Vehicle selection's next, then the hub's paint button.
  void OpenPaint() {
    selection->nextButton->Click();
    manage->coloringButton->Click();
    StepFrames(1);
  }

  VehicleColorPartButton& SlotButton(TuningPart slot) {
    for (const Ref<CustomizingButton>& b : CustomizingManager::Instance()->allVehicleColorPartButtons)
      if (auto* part = dynamic_cast<VehicleColorPartButton*>(b.get()); part && part->buttonType == slot) return *part;
    ADD_FAILURE() << "no button for " << EnumToName(slot);
    return *dynamic_cast<VehicleColorPartButton*>(CustomizingManager::Instance()->allVehicleColorPartButtons.at(0).get());
  }
  /// Swatch `i` of the grid, or the car's own paint for -1.
  Button& Swatch(int i) {
    for (ColorButton* swatch : coloring->gameObject()->GetComponentsInChildren<ColorButton>(true))
      if (i < 0 ? swatch->ownPaint : (!swatch->ownPaint && i-- == 0)) return *swatch->gameObject()->GetComponent<Button>();
    ADD_FAILURE() << "no such swatch";
    return *coloring->backButton;
  }
  Color SwatchColor(int i) { return Swatch(i).targetGraphic->color; }
  GameObject* Car() { return showroom().currentSpawnedVehicle.get(); }
  CarProfile SavedProfile() {
    auto file = DataManager::LoadData<CarProfile>(ProfileManager::BasePath(), carName);
    EXPECT_TRUE(file.value.has_value()) << carName;
    return file.value.value_or(CarProfile{});
  }
  void ExpectSetupKept() {
    const CarProfile file = SavedProfile();
    for (std::size_t i = 0; i < kSetup.size(); ++i)
      EXPECT_FLOAT_EQ(CarSetup::ProfileField(file, CarSetup::kTypes[i]), kSetup[i]) << CarSetup::FieldName(CarSetup::kTypes[i]);
  }
  /// The car as a game builds it: the list read again from the files, the car in the player's role.
  GameObject* GameCar() {
    lists().RefreshActiveProfileList(GameModeType::Car);
    SceneManager::LoadScene(2);
    StepFrames(2);
    auto tmpl = Resources::Load("Player/Vehicles/" + carName);
    EXPECT_NE(tmpl, nullptr);
    if (!tmpl) return nullptr;
    GameObject* player = Instantiate(*tmpl, {0, 0.05f, 0}, glm::quat(1, 0, 0, 0));
    player->SetName(carName);
    player->GetComponent<PlayerManager>()->Init(VariantType::Player);
    StepFrames(10);  // past the body's repaint a moment after it is shown
    return player;
  }
  /// Variant `index` of the holder `holder` on `car`.
  GameObject& Variant(GameObject* car, const char* holder, int index) {
    return *Find(car, holder).transform().GetChild(index)->gameObject();
  }
  /// The slot button, then swatch `i` (-1: the car's own paint), and the part's turn to its colour.
  void Paint(TuningPart slot, int swatch) {
    menu->EnableView(colorMenu);
    SlotButton(slot).button->Click();
    Swatch(swatch).Click();
    StepFrames(20);
  }
  void Press(KeyCode key) {
    Input::SetKey(key, true);
    StepFrames(1);
    Input::SetKey(key, false);
    StepFrames(1);
  }

  std::string carName;
  CustomizingManager* partsManager = nullptr;
  VehicleColorMenu* colorMenu = nullptr;
  VehicleColoringMenu* coloring = nullptr;
  Camera* camera = nullptr;
};

TEST_F(PaintViewTest, TheBodyShowsItsPaintAtOnceKeepsItWithTheSetupAndGoesBackToItsOwn) {
  SaveFirstCar([](CarProfile&) {});
  BuildPaintGarage();
  ASSERT_EQ(FindObjectsOfType<CustomizingManager>(true).size(), 1u) << "the paint menus share the part menus' manager";
  EXPECT_EQ(partsManager->allVehicleColorPartButtons.size(), 6u);
  const Color own = Drawn(Find(Car(), N::kBody));
  const int cashBefore = profiles().playerProfile.cashBalance;
  OpenPaint();
  ASSERT_EQ(menu->currentView.get(), colorMenu);
  SlotButton(TuningPart::bodyPart).button->Click();
  ASSERT_EQ(menu->currentView.get(), coloring);
  EXPECT_EQ(coloring->partNameText->text(), "BODY");

  const Color red = SwatchColor(0);
  ASSERT_NE(red, own);
  Swatch(0).Click();
  EXPECT_EQ(Drawn(Find(Car(), N::kBody)), red) << "at once, no frame stepped";
  EXPECT_EQ(lists().GetAttributeByKey(lists().activeProfiles[0], "bodyPart")->aColor, "0.8,0.07,0.07,1");
  EXPECT_EQ(SavedProfile().bodyPart.color, "0.8,0.07,0.07,1");
  ExpectSetupKept();
  EXPECT_EQ(CustomizingManager::Instance()->currentColorSelected, red);
  EXPECT_EQ(profiles().playerProfile.cashBalance, cashBefore) << "paint is free";

  // Keys alone: Escape twice is back at the hub; its next visit puts the car on show as saved.
  FocusNavigator& focus = UiSystem::Get().focus();
  focus.SetVisible(true);
  Press(KeyCode::Escape);
  EXPECT_EQ(menu->currentView.get(), colorMenu);
  Press(KeyCode::Escape);
  EXPECT_EQ(menu->currentView.get(), manage);
  manage->Init();
  StepFrames(10);
  EXPECT_EQ(Drawn(Find(Car(), N::kBody)), red) << "the next placement wears the saved paint";

  manage->coloringButton->Click();
  SlotButton(TuningPart::bodyPart).button->Click();
  Swatch(-1).Click();
  EXPECT_EQ(Drawn(Find(Car(), N::kBody)), own);
  EXPECT_EQ(SavedProfile().bodyPart.color, "Default");
  ExpectSetupKept();
}

TEST_F(PaintViewTest, SlotsWithNothingToPaintAreOff) {
  // The hood wears its second variant, the spoiler and roof their first.
  SaveFirstCar([](CarProfile& p) { p.hoodPart.index = 1; });
  BuildPaintGarage();
  OpenPaint();
  struct Row {
    TuningPart slot;
    bool on;
  };
  const Row rows[] = {{TuningPart::bodyPart, true},    {TuningPart::bumperFrontPart, true},
                      {TuningPart::bumperRearPart, true}, {TuningPart::hoodPart, true},
                      {TuningPart::spoilerPart, false}, {TuningPart::roofPart, false}};
  for (const Row& r : rows) EXPECT_EQ(SlotButton(r.slot).button->interactable, r.on) << EnumToName(r.slot);

  // The spoiler's second variant applied (as the part menu does), and the menu opened again.
  lists().GetAttributeByKey(lists().activeProfiles[0], "spoilerPart")->aIndex = 1;
  colorMenu->Init();
  EXPECT_TRUE(SlotButton(TuningPart::spoilerPart).button->interactable);

  // The bare spoiler (no part fitted) applied and saved: nothing there to paint.
  auto* spoilers = Car()->GetComponent<PlayerManager>()->customizationManager->GetTuningPartByType(TuningPart::spoilerPart);
  ASSERT_NE(spoilers, nullptr);
  const int bare = spoilers->GetPartsCount() - 1;
  ASSERT_EQ(spoilers->allPartObjects[static_cast<size_t>(bare)]->GetComponent<MeshRenderer>(), nullptr);
  lists().GetAttributeByKey(lists().activeProfiles[0], "spoilerPart")->aIndex = bare;
  lists().SaveData(*lists().activeProfiles[0], GameModeType::Car);
  colorMenu->Init();
  EXPECT_FALSE(SlotButton(TuningPart::spoilerPart).button->interactable);

  // A car without a rear bumper holder, or without a body component, has nothing there to paint.
  LogCapture log;
  auto* pm = Car()->GetComponent<PlayerManager>();
  Destroy(pm->customizationManager->GetTuningPartByType(TuningPart::bumperRearPart)->gameObject());
  Destroy(CustomizingManager::Instance()->FindBodyComponent());
  StepFrames(1);
  coloring->Init();  // the swatches' view sets the slot buttons up again without placing the car
  EXPECT_FALSE(SlotButton(TuningPart::bumperRearPart).button->interactable);
  EXPECT_FALSE(SlotButton(TuningPart::bodyPart).button->interactable);
  EXPECT_TRUE(SlotButton(TuningPart::bumperFrontPart).button->interactable);
  EXPECT_TRUE(log.ContainsFragment("has no bumperRearPart to paint"));
}

TEST_F(PaintViewTest, APartIsPaintedOnItsShownVariantAndTheGamesCarWearsIt) {
  SaveFirstCar([](CarProfile& p) { p.hoodPart.index = 1; });
  BuildPaintGarage();
  OpenPaint();
  VehicleColorPartButton& hoodButton = SlotButton(TuningPart::hoodPart);
  hoodButton.button->Click();
  EXPECT_EQ(coloring->partNameText->text(), VehicleColorPartButton::SlotName(TuningPart::hoodPart));
  const Color blue = SwatchColor(7);
  Swatch(7).Click();
  StepFrames(30);  // the part's 0.2 s turn and the camera's 0.3 s flight
  EXPECT_LT(glm::distance(camera->transform().position(), hoodButton.cameraPoint->transform().position()), 0.01f)
      << "the camera shows the slot, not the swatches' view point";
  GameObject& hood = Find(Car(), N::kHoodParts);
  GameObject* scoop = hood.transform().GetChild(1)->gameObject();
  ASSERT_TRUE(scoop->activeSelf());
  EXPECT_EQ(Drawn(*scoop), blue);
  EXPECT_NE(scoop->GetComponent<MeshRenderer>()->sharedMaterial()->color(), blue) << "the model's own paint stays";
  EXPECT_EQ(SavedProfile().hoodPart.color, ColorText::Format(blue));
  EXPECT_EQ(SavedProfile().hoodPart.index, 1);
  ExpectSetupKept();

  // A rear bumper in trim, not car paint, shows the paint its file keeps, here and in the game.
  menu->EnableView(colorMenu);
  SlotButton(TuningPart::bumperRearPart).button->Click();
  const Color yellow = SwatchColor(2);
  Swatch(2).Click();
  StepFrames(20);
  GameObject* rear = CustomizingManager::Instance()->currentTuningPartParentToColor->GetEnabledPart();
  ASSERT_NE(rear, nullptr);
  EXPECT_EQ(Drawn(*rear), yellow);
  const int rearIndex = rear->transform().GetSiblingIndex();

  // A front bumper variant without a renderer: nothing painted, its colour stays, the file is written.
  menu->EnableView(colorMenu);
  SlotButton(TuningPart::bumperFrontPart).button->Click();
  GameObject* bumper = CustomizingManager::Instance()->currentTuningPartParentToColor->GetEnabledPart();
  ASSERT_NE(bumper, nullptr);
  Destroy(bumper->GetComponent<MeshRenderer>());
  StepFrames(1);
  DataManager::DeleteFile(ProfileManager::BasePath(), carName + ".json");
  ASSERT_FALSE(DataManager::FileExists(ProfileManager::BasePath(), carName));
  Swatch(0).Click();
  EXPECT_EQ(SavedProfile().bumperFrontPart.color, "Default");
  EXPECT_EQ(SavedProfile().hoodPart.color, ColorText::Format(blue));

  GameObject* player = GameCar();
  ASSERT_NE(player, nullptr);
  GameObject& gameScoop = Variant(player, N::kHoodParts, 1);
  EXPECT_TRUE(gameScoop.activeSelf());
  EXPECT_EQ(Drawn(gameScoop), blue);
  EXPECT_EQ(Drawn(Variant(player, N::kBumperRearParts, rearIndex)), yellow);
}

// A hood scoop or a spoiler lip in car paint is part of the car's look: with no colour of its own it
// wears the body's, in the garage and in a game; one painted keeps its colour until set back.
TEST_F(PaintViewTest, PartsInCarPaintWearTheBodysUnlessPaintedThemselves) {
  SaveFirstCar([](CarProfile& p) { p.hoodPart.index = 1; });
  BuildPaintGarage();
  OpenPaint();
  const Color red = SwatchColor(0), blue = SwatchColor(7);
  Paint(TuningPart::hoodPart, 7);
  Paint(TuningPart::bodyPart, 0);
  EXPECT_EQ(Drawn(Find(Car(), N::kBody)), red);
  EXPECT_EQ(Drawn(Variant(Car(), N::kSpoilerParts, 0)), red) << "the lip has no colour of its own";
  EXPECT_EQ(Drawn(Variant(Car(), N::kHoodParts, 1)), blue) << "the scoop keeps its own";
  EXPECT_NE(Drawn(Variant(Car(), N::kBumperRearParts, 0)), red) << "trim is not car paint";

  Paint(TuningPart::hoodPart, -1);
  EXPECT_EQ(Drawn(Variant(Car(), N::kHoodParts, 1)), red) << "set back, the scoop wears the body's paint";
  EXPECT_EQ(SavedProfile().hoodPart.color, "Default");
  EXPECT_EQ(SavedProfile().bodyPart.color, ColorText::Format(red));

  GameObject* player = GameCar();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(Drawn(Find(player, N::kBody)), red);
  EXPECT_EQ(Drawn(Variant(player, N::kHoodParts, 1)), red);
  EXPECT_EQ(Drawn(Variant(player, N::kSpoilerParts, 0)), red);
}

}  // namespace
}  // namespace garage_test
