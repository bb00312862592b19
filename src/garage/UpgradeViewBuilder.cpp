// The upgrade view's layout: the three bars in a panel at the right, so the showroom car stays in sight in
// the middle; back in the bottom bar. The scene's UpgradeManager sits on an object of its own, always
// active, so the bars find it however the views are shown.
#include <string>

#include "garage/GarageStyle.h"
#include "garage/GarageViews.h"
#include "garage/UpgradeBarUI.h"
#include "garage/UpgradeManager.h"
#include "garage/VehicleUpgradeView.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

const Color kPipSlot(0.02f, 0.03f, 0.05f, 0.9f);

constexpr float kRowHeight = 150.0f;
constexpr float kPanelWidth = 520.0f;

/// One bar: the name across the top; the gain and the price below it; the pips and the buy button last.
UpgradeBarUI* BuildBar(Transform& panel, const std::string& label, const std::string& nameTerm, int row) {
  GameObject* rowObject = ui::CreateRect(label + " Upgrade Bar", &panel, {0.5f, 1.0f},
                                         {0.0f, -15.0f - kRowHeight * (static_cast<float>(row) + 0.5f)},
                                         {kPanelWidth - 30.0f, kRowHeight - 10.0f});
  Transform& bar = rowObject->transform();
  auto* barUi = rowObject->AddComponent<UpgradeBarUI>();

  // The bar writes its name and gain in the player's language (Init, and again on a language change). The
  // name has the whole width: some languages' names are one long word.
  Text* name = ui::CreateText(label + " Name", &bar, nameTerm, 28, Color::White(), TextAnchor::MiddleLeft, true);
  name->rectTransform().SetAnchor({0.0f, 1.0f}, {10.0f + (kPanelWidth - 50.0f) / 2.0f, -22.0f}, {kPanelWidth - 50.0f, 36.0f});
  barUi->upgradeNameText = name;

  Text* gain = ui::CreateText(label + " Gain", &bar, "", 20, garage::kLabel, TextAnchor::MiddleLeft);
  gain->rectTransform().SetAnchor({0.0f, 1.0f}, {140.0f, -58.0f}, {260.0f, 28.0f});
  barUi->gainText = gain;

  for (int i = 0; i < 3; ++i) {
    Image* slot = ui::CreatePanel(label + " Pip Slot " + std::to_string(i), &bar, {0.0f, 1.0f},
                                  {32.0f + 58.0f * static_cast<float>(i), -104.0f}, {50.0f, 24.0f}, kPipSlot, 6);
    Image* pip = ui::CreatePanel(label + " Pip " + std::to_string(i), &slot->transform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                 {44.0f, 18.0f}, garage::kGreen, 5);
    barUi->upgradeImages.push_back(pip);
  }
  barUi->maxedOutSprite = Sprites::RoundedRect(9);  // rounder pips in gold: this upgrade is complete
  barUi->maxedOutColor = garage::kYellow;

  Text* price = ui::CreateText(label + " Price", &bar, "", 28, garage::kYellow, TextAnchor::MiddleRight, true);
  price->wrap = false;
  price->rectTransform().SetAnchor({1.0f, 1.0f}, {-105.0f, -58.0f}, {200.0f, 36.0f});
  barUi->priceText = price;

  barUi->buyButton = garage::CreateTermButton(label + " Buy Button", bar, "BUY_UPGRADE", {1.0f, 1.0f},
                                              {-90.0f, -104.0f}, {170.0f, 52.0f}, garage::kAction);
  return barUi;
}

}  // namespace

MenuViewBase* BuildVehicleUpgradeView(Transform& viewsRoot) {
  GameObject* viewObject = garage::CreateView("Vehicle Upgrade View", viewsRoot, "UPGRADES_TITLE");
  auto* view = viewObject->AddComponent<VehicleUpgradeView>();
  view->backButton = garage::CreateBackButton(viewObject->transform());

  // Between the title (top 120) and the bottom bar (lowest 110).
  Image* panel = ui::CreatePanel("Upgrade Bars", &viewObject->transform(), {1.0f, 0.5f},
                                 {-(kPanelWidth / 2.0f + 30.0f), 5.0f}, {kPanelWidth, 3.0f * kRowHeight + 30.0f},
                                 garage::kPanel, 20);
  auto* upgrades = GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
  upgrades->upgradeBar1 = BuildBar(panel->transform(), "Top Speed", "TOP_SPEED", 0);
  upgrades->upgradeBar2 = BuildBar(panel->transform(), "Acceleration", "ACCELERATION", 1);
  upgrades->upgradeBar3 = BuildBar(panel->transform(), "Durability", "DURABILITY", 2);

  auto* scope = viewObject->AddComponent<FocusScope>();
  scope->firstSelected = upgrades->upgradeBar1->buyButton.get();
  scope->onBack.AddListener([view] { view->OnBackButtonClick(); });
  return view;
}
