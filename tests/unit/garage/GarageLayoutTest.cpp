// The garage's screens as laid out for the player: on every view, no text of the menu that is not a
// button's own label lies over a button, where it would hide the button's label or take its taps' place.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "TempDataFolder.h"
#include "garage/LevelSelectionView.h"
#include "garage/MainMenuManager.h"
#include "garage/VehicleSelectionView.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MainMenuScene.h"

namespace {

class GarageLayoutTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::RegisterScene(1, "MainMenu", BuildMainMenuScene);
    SceneManager::RegisterScene(2, "Gameplay", [] { GameObject::Create("Gameplay"); });
  }
  /// Opens `view` as its way in would and lists what lies over its buttons.
  std::vector<std::string> OverlapsOn(MainMenuManager& menu, MenuViewBase& view);
  TempDataFolder data;
};

bool InsideAButton(const GameObject& go) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Button>()) return true;
  return false;
}

/// Width times height of the two boxes' common part, in canvas units (0 when they do not meet).
float Shared(const UiRect& a, const UiRect& b) {
  const glm::vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
  return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
}

/// Where a text's letters are inside its box: a text on one line takes its own width and one line's
/// height, placed by its alignment; a longer one fills the box.
UiRect InkOf(Text& text, UiRect box) {
  const float width = text.preferredWidth();
  if (width <= 0.0f || width >= box.size().x) return box;
  const int anchor = static_cast<int>(text.alignment);
  const int column = anchor % 3, row = anchor / 3;  // left, centre, right; upper, middle, lower
  const float left = column == 0 ? box.min.x : column == 1 ? box.center().x - width / 2 : box.max.x - width;
  const float height = std::min(box.size().y, text.fontSize * 1.25f);
  const float bottom = row == 2 ? box.min.y : row == 1 ? box.center().y - height / 2 : box.max.y - height;
  return {{left, bottom}, {left + width, bottom + height}};
}

/// "text over button" for every shown text of the menu canvas, outside any button, whose box covers a
/// shown button's box by more than a sliver.
std::vector<std::string> TextsOverButtons() {
  std::vector<std::string> found;
  GameObject* canvas = GameObject::Find("Menu");
  auto* ui = Engine::GetSystem<UiSystem>();
  if (!canvas || !ui) return {"no menu canvas"};
  ui->Layout();
  const std::vector<Button*> buttons = canvas->GetComponentsInChildren<Button>();
  for (Text* text : canvas->GetComponentsInChildren<Text>()) {
    if (text->text().empty() || InsideAButton(*text->gameObject())) continue;
    UiRect textBox;
    if (!ui->CanvasRectOf(*text->gameObject(), textBox)) continue;
    textBox = InkOf(*text, textBox);
    for (Button* button : buttons) {
      UiRect buttonBox;
      if (!ui->CanvasRectOf(*button->gameObject(), buttonBox)) continue;
      if (Shared(textBox, buttonBox) > 0.1f * buttonBox.size().x * buttonBox.size().y)
        found.push_back(text->gameObject()->name() + " over " + button->gameObject()->name());
    }
  }
  return found;
}

std::vector<std::string> GarageLayoutTest::OverlapsOn(MainMenuManager& menu, MenuViewBase& view) {
  menu.EnableView(&view);
  view.Init();
  StepFrames(1);
  return TextsOverButtons();
}

TEST_F(GarageLayoutTest, NoTextLiesOverAButtonOnAnyOtherView) {
  SceneManager::LoadScene(1);
  StepFrames(2);
  MainMenuManager* menu = MainMenuManager::Instance();
  ASSERT_NE(menu, nullptr);
  std::vector<MenuViewBase*> views;
  for (const Ref<MenuViewBase>& view : menu->allMenuViews)
    if (view && std::find(views.begin(), views.end(), view.get()) == views.end()) views.push_back(view.get());
  ASSERT_GE(views.size(), 8u);
  for (MenuViewBase* view : views) {
    if (dynamic_cast<LevelSelectionView*>(view)) continue;         // opening it starts the game
    if (dynamic_cast<VehicleSelectionView*>(view)) continue;       // below
    SCOPED_TRACE(view->gameObject()->name());
    for (const std::string& overlap : OverlapsOn(*menu, *view)) ADD_FAILURE() << overlap;
  }
}

// A car for sale shows its buy and test-drive buttons in the middle of the bottom bar, where the menu's
// hint line once ran across them and hid their labels: the hint now shows on the main view only.
TEST_F(GarageLayoutTest, NoTextLiesOverTheBuyAndTestDriveButtons) {
  SceneManager::LoadScene(1);
  StepFrames(2);
  MainMenuManager* menu = MainMenuManager::Instance();
  ASSERT_NE(menu, nullptr);
  MenuViewBase* selection = menu->allMenuViews[MainMenuManager::kVehicleSelectionView].get();
  ASSERT_NE(dynamic_cast<VehicleSelectionView*>(selection), nullptr);
  OverlapsOn(*menu, *selection);
  GameObject::Find("Next Vehicle Button")->GetComponent<Button>()->Click();  // the second car, for sale
  StepFrames(1);
  ASSERT_TRUE(GameObject::Find("Buy Button"));
  for (const std::string& overlap : TextsOverButtons()) ADD_FAILURE() << overlap;
}

}  // namespace
