// The paint menus' layout. The slot buttons and the swatches stand in a panel at the right, so the
// showroom car stays in sight on the left; back in the bottom bar. Each slot button flies the camera to
// its part of the car. The scene's CustomizingManager (shared with the part menus) holds the state.
#include <array>
#include <string>

#include "data/RecordFields.h"
#include "garage/ColorButton.h"
#include "garage/CustomizingManager.h"
#include "garage/GarageStyle.h"
#include "garage/GarageViews.h"
#include "garage/VehicleColorMenu.h"
#include "garage/VehicleColorPartButton.h"
#include "garage/VehicleColoringMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

/// A slot the paint menu offers and where the camera shows it from. The showroom car stands at
/// the origin facing +z, about 4.5 m long; each shot puts the slot left of the screen's middle, clear of
/// the panel at the right.
struct PaintSlot {
  TuningPart slot;
  glm::vec3 position;
  glm::vec3 lookAt;
};

constexpr std::array<PaintSlot, 6> kSlots{{
    {TuningPart::bodyPart, {-1.2f, 1.7f, 7.4f}, {-1.9f, 0.5f, 0.0f}},
    {TuningPart::bumperFrontPart, {0.8f, 1.4f, 7.4f}, {-1.2f, 0.4f, 1.4f}},
    {TuningPart::bumperRearPart, {-1.0f, 1.4f, -7.6f}, {1.3f, 0.45f, -1.2f}},
    {TuningPart::hoodPart, {0.8f, 3.0f, 6.6f}, {-1.0f, 0.6f, 0.8f}},
    {TuningPart::spoilerPart, {-1.0f, 2.6f, -7.4f}, {1.3f, 0.8f, -1.0f}},
    {TuningPart::roofPart, {-0.4f, 4.8f, 6.2f}, {-1.2f, 0.9f, 0.0f}},
}};

/// The swatches, four to a row: warm, green to blue, blue to pink, then the neutrals.
constexpr std::array<Color, 16> kSwatches{{
    Color(0.80f, 0.07f, 0.07f), Color(0.95f, 0.42f, 0.06f), Color(0.98f, 0.80f, 0.10f), Color(0.55f, 0.80f, 0.12f),
    Color(0.08f, 0.55f, 0.22f), Color(0.05f, 0.55f, 0.55f), Color(0.20f, 0.75f, 0.95f), Color(0.10f, 0.30f, 0.85f),
    Color(0.06f, 0.10f, 0.38f), Color(0.42f, 0.16f, 0.70f), Color(0.90f, 0.30f, 0.62f), Color(0.45f, 0.08f, 0.12f),
    Color(0.95f, 0.95f, 0.95f), Color(0.66f, 0.68f, 0.70f), Color(0.25f, 0.26f, 0.28f), Color(0.04f, 0.04f, 0.05f),
}};

constexpr float kSlotPanelWidth = 380.0f;
constexpr float kSlotButtonHeight = 58.0f;
constexpr float kSlotGap = 10.0f;
constexpr float kSwatchSize = 66.0f;
constexpr float kSwatchGap = 12.0f;
constexpr int kSwatchColumns = 4;

CustomizingManager& FindOrCreateManager() {
  // The part menus' builder makes it when it runs first; either menu works without the other.
  if (auto* found = FindObjectOfType<CustomizingManager>(true)) return *found;
  return *GameObject::Create("CustomizingManager")->AddComponent<CustomizingManager>();
}

GameObject* CameraPoint(Transform& root, const PaintSlot& slot) {
  GameObject* point = GameObject::Create("Paint Camera Point " + EnumToName(slot.slot), &root);
  point->transform().SetPositionAndRotation(slot.position, Math::LookRotation(slot.lookAt - slot.position));
  return point;
}

/// The swatches' view: the slot's name over a grid of swatches and the car's own paint below them.
VehicleColoringMenu* BuildColoringMenu(Transform& viewsRoot) {
  GameObject* viewObject = garage::CreateView("Vehicle Coloring Menu", viewsRoot, "PAINT_CHOOSE_COLOR");
  auto* view = viewObject->AddComponent<VehicleColoringMenu>();
  view->backButton = garage::CreateBackButton(viewObject->transform());

  const int rows = static_cast<int>(kSwatches.size()) / kSwatchColumns;
  const float grid = kSwatchSize * static_cast<float>(kSwatchColumns) + kSwatchGap * (kSwatchColumns - 1);
  const float gridHeight = kSwatchSize * static_cast<float>(rows) + kSwatchGap * static_cast<float>(rows - 1);
  const float panelHeight = 20.0f + 44.0f + 14.0f + gridHeight + 18.0f + 54.0f + 20.0f;
  Image* panel = ui::CreatePanel("Swatches", &viewObject->transform(), {1.0f, 0.5f},
                                 {-(kSlotPanelWidth / 2.0f + 30.0f), 5.0f}, {kSlotPanelWidth, panelHeight}, garage::kPanel, 20);
  Transform& p = panel->transform();
  Text* name = ui::CreateText("partNameText", &p, "", 30, Color::White(), TextAnchor::MiddleCenter, true);
  name->rectTransform().SetAnchor({0.5f, 1.0f}, {0.0f, -42.0f}, {kSlotPanelWidth - 30.0f, 44.0f});
  view->partNameText = name;

  Button* first = nullptr;
  const float left = -grid / 2.0f + kSwatchSize / 2.0f;
  for (size_t i = 0; i < kSwatches.size(); ++i) {
    const int column = static_cast<int>(i) % kSwatchColumns, row = static_cast<int>(i) / kSwatchColumns;
    const glm::vec2 at{left + (kSwatchSize + kSwatchGap) * static_cast<float>(column),
                       -78.0f - kSwatchSize / 2.0f - (kSwatchSize + kSwatchGap) * static_cast<float>(row)};
    Button* swatch = ui::CreateButton("Color Button " + std::to_string(i), &p, "", {0.5f, 1.0f}, at,
                                      {kSwatchSize, kSwatchSize}, kSwatches[i]);
    swatch->gameObject()->AddComponent<ColorButton>();
    if (!first) first = swatch;
  }
  Button* own = garage::CreateTermButton("Default Color Button", p, "PAINT_DEFAULT", {0.5f, 0.0f}, {0.0f, 47.0f},
                                         {grid, 54.0f}, garage::kBack);
  own->gameObject()->AddComponent<ColorButton>()->ownPaint = true;

  auto* scope = viewObject->AddComponent<FocusScope>();
  scope->firstSelected = first;
  scope->onBack.AddListener([view] { view->OnBackButtonClick(); });
  return view;
}

/// The slots' view: one button per slot, the body first.
VehicleColorMenu* BuildColorMenu(Transform& viewsRoot, CustomizingManager& customizing, VehicleColoringMenu& swatches) {
  GameObject* viewObject = garage::CreateView("Vehicle Color Menu", viewsRoot, "PAINT_CHOOSE_SLOT");
  auto* view = viewObject->AddComponent<VehicleColorMenu>();
  view->backButton = garage::CreateBackButton(viewObject->transform());

  const float count = static_cast<float>(kSlots.size());
  const float panelHeight = 40.0f + kSlotButtonHeight * count + kSlotGap * (count - 1.0f);
  Image* panel = ui::CreatePanel("Paint Slots", &viewObject->transform(), {1.0f, 0.5f},
                                 {-(kSlotPanelWidth / 2.0f + 30.0f), 5.0f}, {kSlotPanelWidth, panelHeight}, garage::kPanel, 20);
  Transform& points = GameObject::Create("Paint Camera Points")->transform();
  Button* first = nullptr;
  for (size_t i = 0; i < kSlots.size(); ++i) {
    const PaintSlot& slot = kSlots[i];
    const std::string label = EnumToName(slot.slot) + " Color Part Button";
    const glm::vec2 at{0.0f, -20.0f - kSlotButtonHeight / 2.0f - (kSlotButtonHeight + kSlotGap) * static_cast<float>(i)};
    const glm::vec2 size{kSlotPanelWidth - 40.0f, kSlotButtonHeight};
    const std::string term = VehicleColorPartButton::SlotTerm(slot.slot);
    Button* button =
        term.empty()
            ? ui::CreateButton(label, &panel->transform(), VehicleColorPartButton::kBodyName, {0.5f, 1.0f}, at, size, garage::kAction)
            : garage::CreateTermButton(label, panel->transform(), term, {0.5f, 1.0f}, at, size, garage::kAction);
    auto* part = button->gameObject()->AddComponent<VehicleColorPartButton>();
    part->button = button;
    part->buttonType = slot.slot;
    part->cameraPoint = CameraPoint(points, slot);
    part->vehicleColoringMenu = &swatches;
    customizing.allVehicleColorPartButtons.emplace_back(part);
    if (!first) first = button;
  }

  auto* scope = viewObject->AddComponent<FocusScope>();
  scope->firstSelected = first;
  scope->onBack.AddListener([view] { view->OnBackButtonClick(); });
  return view;
}

}  // namespace

ColorViews BuildVehicleColorViews(Transform& viewsRoot) {
  CustomizingManager& customizing = FindOrCreateManager();
  VehicleColoringMenu* swatches = BuildColoringMenu(viewsRoot);
  VehicleColorMenu* slots = BuildColorMenu(viewsRoot, customizing, *swatches);
  // Linked here too, so the menus work wherever they are built; the menu scene sets the same links.
  slots->nextView = swatches;
  swatches->previousView = slots;
  return {slots, swatches};
}
