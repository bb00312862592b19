// The vehicle selection and management views. Both keep the middle of the screen clear: the car turns
// there on the showroom turntable (the menu scene gives each view the camera point that frames it).
#include <string>

#include "garage/GarageStyle.h"
#include "garage/GarageViews.h"
#include "garage/VehicleManageView.h"
#include "garage/VehicleSelectionView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

// Near black, for the label on the green buy button.
const Color kDarkLabel(0.08f, 0.09f, 0.11f, 1.0f);
const Color kArrow(0.22f, 0.28f, 0.38f, 0.92f);

/// A strip of text on a dark rounded panel.
Text* InfoPanel(const std::string& name, Transform& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                float fontSize, Color color) {
  // Returns the text and not the panel, because the view writes to the text. VehicleSelectionView
  // reaches the panel as the text's parent to hide it, so the text must stay a direct child of the
  // panel.
  Image* panel = ui::CreatePanel(name, &parent, anchor, position, size, garage::kPanel, 18);
  Text* text = ui::CreateText(name + " Text", &panel->transform(), "", fontSize, color, TextAnchor::MiddleCenter, true);
  // Fills the panel, so the centred text stays in the middle whatever size the caller gives.
  text->rectTransform().SetStretch();
  return text;
}

// Gives a view its keyboard and gamepad focus: `first` is selected to begin with, and the back key
// runs the same OnBackButtonClick as the button on screen. The method is virtual, so each view
// goes back in its own way.
void Keys(GameObject& view, MenuViewBase& owner, Component* first) {
  auto* focus = view.AddComponent<FocusScope>();
  focus->firstSelected = first;
  // The listener tests this Ref before the call, so a back key that comes after the view is gone
  // does nothing.
  Ref<MenuViewBase> self(&owner);
  focus->onBack.AddListener([self] {
    if (self) self->OnBackButtonClick();
  });
}

}  // namespace

// Creates the controls and hands them to the component, but binds no clicks:
// VehicleSelectionView::Init does that and must run before the buttons work.
MenuViewBase* BuildVehicleSelectionView(Transform& viewsRoot) {
  GameObject* object = garage::CreateView("Vehicle Selection View", viewsRoot, "CHOOSE_VEHICLE");
  Transform& view = object->transform();
  auto* selection = object->AddComponent<VehicleSelectionView>();

  selection->negativeIndexButton =
      ui::CreateButton("Previous Vehicle Button", &view, "<", {0.0f, 0.5f}, {90.0f, 10.0f}, {96.0f, 120.0f}, kArrow);
  selection->positiveIndexButton =
      ui::CreateButton("Next Vehicle Button", &view, ">", {1.0f, 0.5f}, {-90.0f, 10.0f}, {96.0f, 120.0f}, kArrow);

  // Under the car: its price (or that it is owned), then its place in the list.
  selection->vehicleCountText = ui::CreateText("Vehicle Count Text", &view, "", 24, garage::kLabel);
  selection->vehicleCountText->rectTransform().SetAnchor({0.5f, 0.0f}, {0.0f, 140.0f}, {200.0f, 32.0f});
  selection->vehicleCountText->shadow = true;  // over the turntable's rim
  selection->vehiclePriceText =
      InfoPanel("Vehicle Price", view, {0.5f, 0.0f}, {0.0f, 194.0f}, {300.0f, 60.0f}, 34, garage::kGreen);

  Button* buy = garage::CreateTermButton("Buy Button", view, "BUY_VEHICLE", {0.5f, 0.0f}, {-130.0f, 60.0f},
                                         {230.0f, 72.0f}, garage::kGreen);
  // Found by the child's name, so the dark colour depends on the button's label being called
  // "Label"; with another name the label keeps its default colour.
  if (Transform* label = buy->transform().Find("Label")) label->gameObject()->GetComponent<Text>()->color = kDarkLabel;
  selection->buyButton = buy;
  // The image sits on the button's own object, so tinting it green or yellow recolours the whole
  // button.
  selection->buyButtonBackground = buy->gameObject()->GetComponent<Image>();
  // Mirrors the buy button about the centre: the two are 260 apart and 230 wide, which leaves a
  // gap of 30.
  Button* testDrive = garage::CreateTermButton("Test Drive Button", view, "TEST_DRIVE", {0.5f, 0.0f},
                                               {130.0f, 60.0f}, {230.0f, 72.0f}, garage::kAction);
  selection->testDriveButton = testDrive;
  selection->testDriveButtonBackground = testDrive->gameObject()->GetComponent<Image>();

  Image* rate = ui::CreatePanel("Rate Panel", &view, {0.5f, 1.0f}, {0.0f, -150.0f}, {520.0f, 44.0f}, garage::kPanel, 14);
  garage::CreateTermText("Rate Panel Text", rate->transform(), "RATE_PROMPT", 22, garage::kLabel)
      ->rectTransform()
      .SetStretch();
  selection->ratePanel = rate->gameObject();
  // Takes the same place as the rate panel, so the two must not be shown together; RefreshUI hides
  // this one each time.
  Image* writeUs = ui::CreatePanel("Write Us Panel", &view, {0.5f, 1.0f}, {0.0f, -150.0f}, {620.0f, 44.0f},
                                   garage::kPanel, 14);
  garage::CreateTermText("Write Us Text", writeUs->transform(), "WRITE_US", 22, garage::kLabel)
      ->rectTransform()
      .SetStretch();
  // Hidden from the start, before the first refresh has run.
  writeUs->gameObject()->SetActive(false);
  selection->writeUsPanel = writeUs->gameObject();

  selection->backButton = garage::CreateBackButton(view);
  selection->nextButton = garage::CreateNextButton(view);
  // Focus starts on the next-vehicle arrow, so a keyboard or gamepad player can browse at once.
  Keys(*object, *selection, selection->positiveIndexButton.get());
  return selection;
}

MenuViewBase* BuildVehicleManageView(Transform& viewsRoot) {
  GameObject* object = garage::CreateView("Vehicle Manage View", viewsRoot, "MANAGE_VEHICLE");
  Transform& view = object->transform();
  auto* manage = object->AddComponent<VehicleManageView>();

  // A row above the bottom bar; the car stands above it.
  manage->upgradeButton = garage::CreateTermButton("Upgrade Button", view, "VEHICLE_UPGRADES", {0.5f, 0.0f},
                                                   {-250.0f, 165.0f}, {230.0f, 72.0f}, garage::kAction);
  // The three buttons stand 250 apart and are 230 wide, so 20 is left between neighbours; a wider
  // button needs a wider step.
  manage->customizeButton = garage::CreateTermButton("Customize Button", view, "VEHICLE_CUSTOMIZE", {0.5f, 0.0f},
                                                     {0.0f, 165.0f}, {230.0f, 72.0f}, garage::kAction);
  manage->coloringButton = garage::CreateTermButton("Coloring Button", view, "VEHICLE_PAINT", {0.5f, 0.0f},
                                                    {250.0f, 165.0f}, {230.0f, 72.0f}, garage::kAction);

  manage->backButton = garage::CreateBackButton(view);
  // The forward button carries its own term here, since from this view it starts the drive.
  manage->nextButton = garage::CreateNextButton(view, "START_DRIVING");
  // Focus starts on the drive button, so confirming without moving leads straight on.
  Keys(*object, *manage, manage->nextButton.get());
  return manage;
}
