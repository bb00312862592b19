// The customise view and its part-select menu. Both keep their controls in a panel at the right, where the
// menu camera leaves room beside the car; back sits in the bottom bar. Each slot has a camera point that
// shows that part of the car standing at the showroom's origin, front towards +z (seen from the front,
// world +x is the screen's left; seen from its right-hand side, the front is on the screen's right). The
// scene's CustomizingManager sits on an object of its own, always active.
#include <iterator>
#include <string>

#include "garage/CustomizingManager.h"
#include "garage/GarageStyle.h"
#include "garage/GarageViews.h"
#include "garage/VehicleCustomizeView.h"
#include "garage/VehiclePartButton.h"
#include "garage/VehiclePartSelectMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

const Color kArrow(0.22f, 0.28f, 0.38f, 0.92f);

constexpr float kPanelWidth = 340.0f;
constexpr float kSlotHeight = 56.0f;
constexpr float kSlotGap = 8.0f;

/// Where the menu camera stands to show a slot, and the point it looks at (beside the part, so the car
/// sits left of the panel).
struct SlotShot {
  TuningPart slot;
  const char* name;
  glm::vec3 position;
  glm::vec3 lookAt;
};

// The body is the whole car: it keeps the menu's own framing.
constexpr SlotShot kSlotShots[] = {
    {TuningPart::bumperFrontPart, "Front Bumper Camera Point", {-1.0f, 1.2f, 6.4f}, {-1.5f, 0.45f, 1.8f}},
    {TuningPart::bumperRearPart, "Rear Bumper Camera Point", {1.0f, 1.5f, -7.6f}, {1.6f, 0.5f, -1.8f}},
    {TuningPart::hoodPart, "Hood Camera Point", {-0.8f, 2.7f, 6.2f}, {-1.4f, 0.8f, 1.0f}},
    {TuningPart::spoilerPart, "Spoiler Camera Point", {1.0f, 2.6f, -7.4f}, {1.6f, 0.9f, -1.6f}},
    {TuningPart::roofPart, "Roof Camera Point", {-1.0f, 5.0f, 6.6f}, {-1.6f, 0.8f, 0.0f}},
    {TuningPart::tirePart, "Wheels Camera Point", {8.4f, 1.4f, 0.6f}, {0.0f, 0.4f, 1.4f}},
};

/// The order of the customise view's buttons, top to bottom.
constexpr TuningPart kSlotOrder[] = {TuningPart::bumperFrontPart, TuningPart::bumperRearPart, TuningPart::hoodPart,
                                     TuningPart::spoilerPart,     TuningPart::roofPart,       TuningPart::tirePart,
                                     TuningPart::bodyPart};

GameObject* SlotCameraPoint(Transform& root, TuningPart slot) {
  for (const SlotShot& shot : kSlotShots) {
    if (shot.slot != slot) continue;
    GameObject* point = GameObject::Create(shot.name, &root);
    point->transform().SetPositionAndRotation(shot.position, Math::LookRotation(shot.lookAt - shot.position));
    return point;
  }
  return nullptr;
}

void Keys(GameObject& view, MenuViewBase& owner, Component* first) {
  auto* focus = view.AddComponent<FocusScope>();
  focus->firstSelected = first;
  Ref<MenuViewBase> self(&owner);
  focus->onBack.AddListener([self] {
    if (self) self->OnBackButtonClick();
  });
}

VehiclePartSelectMenu* BuildPartSelectMenu(Transform& viewsRoot) {
  GameObject* object = garage::CreateView("Vehicle Part Select Menu", viewsRoot, "CUSTOMIZE_TITLE");
  Transform& view = object->transform();
  auto* menu = object->AddComponent<VehiclePartSelectMenu>();

  // The slot's name, the arrows round the counter, the price or state, and the button that applies.
  Image* panel = ui::CreatePanel("Part Panel", &view, {1.0f, 0.5f}, {-(kPanelWidth / 2.0f + 30.0f), 5.0f},
                                 {kPanelWidth, 330.0f}, garage::kPanel, 20);
  Transform& box = panel->transform();
  menu->partNameText = ui::CreateText("Part Name Text", &box, "", 30, Color::White(), TextAnchor::MiddleCenter, true);
  menu->partNameText->rectTransform().SetAnchor({0.5f, 1.0f}, {0.0f, -40.0f}, {kPanelWidth - 30.0f, 44.0f});
  menu->previousPartButton =
      ui::CreateButton("Previous Part Button", &box, "<", {0.5f, 1.0f}, {-115.0f, -120.0f}, {80.0f, 80.0f}, kArrow);
  menu->nextPartButton =
      ui::CreateButton("Next Part Button", &box, ">", {0.5f, 1.0f}, {115.0f, -120.0f}, {80.0f, 80.0f}, kArrow);
  menu->partCountText = ui::CreateText("Part Count Text", &box, "", 34, garage::kLabel, TextAnchor::MiddleCenter);
  menu->partCountText->rectTransform().SetAnchor({0.5f, 1.0f}, {0.0f, -120.0f}, {130.0f, 60.0f});
  menu->partPriceText = ui::CreateText("Part Price Text", &box, "", 34, garage::kGreen, TextAnchor::MiddleCenter, true);
  menu->partPriceText->wrap = false;
  menu->partPriceText->rectTransform().SetAnchor({0.5f, 1.0f}, {0.0f, -200.0f}, {kPanelWidth - 30.0f, 48.0f});
  menu->actionButton = garage::CreateTermButton("Apply Part Button", box, "APPLY_PART", {0.5f, 0.0f}, {0.0f, 55.0f},
                                                {240.0f, 66.0f}, garage::kNext);

  menu->backButton = garage::CreateBackButton(view);
  Keys(*object, *menu, menu->nextPartButton.get());
  return menu;
}

}  // namespace

CustomizeViews BuildVehicleCustomizeViews(Transform& viewsRoot) {
  auto* customizing = GameObject::Create("CustomizingManager")->AddComponent<CustomizingManager>();
  GameObject* points = GameObject::Create("Part Camera Points");

  GameObject* object = garage::CreateView("Vehicle Customize View", viewsRoot, "CUSTOMIZE_TITLE");
  Transform& view = object->transform();
  auto* customize = object->AddComponent<VehicleCustomizeView>();
  customizing->vehicleCustomizeView = customize;
  VehiclePartSelectMenu* partMenu = BuildPartSelectMenu(viewsRoot);
  customize->vehiclePartSelectMenu = partMenu;

  // Between the title (top 120) and the bottom bar (lowest 110): seven slots in a column.
  constexpr int slots = static_cast<int>(std::size(kSlotOrder));
  const float panelHeight = slots * kSlotHeight + (slots - 1) * kSlotGap + 30.0f;
  Image* panel = ui::CreatePanel("Part Buttons", &view, {1.0f, 0.5f}, {-(kPanelWidth / 2.0f + 30.0f), 5.0f},
                                 {kPanelWidth, panelHeight}, garage::kPanel, 20);
  Button* first = nullptr;
  for (int i = 0; i < slots; ++i) {
    const TuningPart slot = kSlotOrder[i];
    const std::string name(tuningPartNames[static_cast<int>(slot)]);
    Button* button = garage::CreateTermButton(
        name + " Button", panel->transform(), VehiclePartSelectMenu::PartNameTerm(slot), {0.5f, 1.0f},
        {0.0f, -15.0f - kSlotHeight / 2.0f - static_cast<float>(i) * (kSlotHeight + kSlotGap)},
        {kPanelWidth - 30.0f, kSlotHeight}, garage::kAction);
    auto* part = button->gameObject()->AddComponent<VehiclePartButton>();
    part->button = button;
    part->buttonType = slot;
    part->vehiclePartSelectMenu = partMenu;
    part->cameraPoint = SlotCameraPoint(points->transform(), slot);
    customizing->allVehiclePartButtons.emplace_back(part);
    if (!first) first = button;
  }

  customize->backButton = garage::CreateBackButton(view);
  Keys(*object, *customize, first);
  return {customize, partMenu};
}
