#include "scenes/MainMenuScene.h"

#include <string>
#include <vector>

#include "data/Catalogue.h"
#include "garage/DirectPlay.h"
#include "garage/GarageStyle.h"
#include "garage/GarageViews.h"
#include "garage/LevelSelectionView.h"
#include "garage/MainMenuManager.h"
#include "garage/MainMenuView.h"
#include "garage/MenuViewBuilders.h"
#include "garage/ModeSelectionView.h"
#include "garage/SettingsView.h"
#include "garage/ShopManager.h"
#include "garage/VehicleManageView.h"
#include "hud/HudFade.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "services/AdManager.h"
#include "session/Options.h"

namespace {

/// Where the menu camera stands for a view, and the point it looks at. The showroom car stands at the
/// origin, about 4.5 m long and 1.5 m high, turning; the camera looks along -z, so world +x is the
/// screen's left.
struct CameraShot {
  const char* name;
  glm::vec3 position;
  glm::vec3 lookAt;
};

// The main view's and the settings' buttons stand on the left: the car is framed on the right. The mode
// cards run along the bottom: the car is framed above them. The vehicle views show it in the middle.
constexpr CameraShot kMainShot{"Main Camera Point", {1.2f, 1.7f, 7.6f}, {1.9f, 0.55f, 0.0f}};
constexpr CameraShot kModeShot{"Mode Camera Point", {0.0f, 2.8f, 9.8f}, {0.0f, -0.35f, 0.0f}};
constexpr CameraShot kSelectionShot{"Selection Camera Point", {-3.4f, 1.6f, 6.2f}, {0.0f, 0.45f, 0.0f}};
constexpr CameraShot kManageShot{"Manage Camera Point", {3.8f, 1.5f, 5.4f}, {0.0f, 0.45f, 0.0f}};
constexpr CameraShot kUpgradeShot{"Upgrade Camera Point", {-1.2f, 1.7f, 7.4f}, {-1.9f, 0.5f, 0.0f}};
constexpr CameraShot kSettingsShot{"Settings Camera Point", {1.0f, 2.3f, 9.2f}, {2.2f, 0.4f, 0.0f}};

GameObject* CameraPoint(Transform& root, const CameraShot& shot) {
  GameObject* point = GameObject::Create(shot.name, &root);
  point->transform().SetPositionAndRotation(shot.position, Math::LookRotation(shot.lookAt - shot.position));
  return point;
}

/// The menu-wide bar: the balance top right, the shop's way in beside it.
void BuildCashBar(MainMenuManager& menu, Transform& canvas) {
  // Both stay in the top 120 px, clear of the views' titles, which run across the middle of the top.
  Image* bar = ui::CreatePanel("Cash Bar", &canvas, {1.0f, 1.0f}, {-135, -43}, {230, 54}, garage::kPanel, 18);
  Text* cash = ui::CreateText("cashBarText", &bar->transform(), "$0", 32, garage::kYellow, TextAnchor::MiddleCenter, true);
  cash->rectTransform().SetStretch();
  menu.cashBarText = cash;
  menu.cashBarShopButton =
      garage::CreateTermButton("Shop Button", canvas, "SHOP", {1.0f, 1.0f}, {-135, -97}, {230, 40}, garage::kNext);
}

/// The hint line: one of these is shown at a time, chosen at every menu load.
void BuildHints(MainMenuManager& menu, Transform& canvas) {
  for (const char* term : {"HINT_1", "HINT_2", "HINT_3", "HINT_4", "HINT_5"}) {
    Text* hint = garage::CreateTermText(std::string("Hint ") + term, canvas, term, 20, garage::kLabel);
    hint->rectTransform().SetAnchor({0.5f, 0.0f}, {0, 60}, {720, 50});
    menu.hints.emplace_back(hint);
  }
}

/// A view built without a next or back button still takes the player along its links: it gets plain
/// ones that follow them (the view's own buttons, when it has them, are left as they are).
void GiveWayOnAndBack(MenuViewBase& view) {
  Ref<MenuViewBase> self = &view;
  if (!view.nextButton && view.nextView) {
    view.nextButton = garage::CreateNextButton(view.transform());
    view.nextButton->onClick.AddListener([self] {
      MainMenuManager* menu = MainMenuManager::Instance();
      if (!menu || !self || !self->nextView) return;
      menu->EnableView(self->nextView.get());
      self->nextView->Init();
    });
  }
  if (!view.backButton && (view.previousView || view.sideView)) {
    view.backButton = garage::CreateBackButton(view.transform());
    view.backButton->onClick.AddListener([self] {
      MainMenuManager* menu = MainMenuManager::Instance();
      if (menu && self && self->previousView && self->previousView.get() != self.get())
        menu->EnableView(self->previousView.get());
    });
  }
}

GameObject* BuildFade(const std::string& name, Transform& canvas, float from, float to, float seconds, bool deactivate) {
  Image* black = ui::CreatePanel(name, &canvas, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0, 0, 0, from), 0);
  black->rectTransform().SetStretch();
  black->raycastTarget = !deactivate;  // leaving, the fade takes every tap
  auto* fade = black->gameObject()->AddComponent<HudFade>();
  fade->fromAlpha = from;
  fade->toAlpha = to;
  fade->seconds = seconds;
  fade->deactivateWhenDone = deactivate;
  black->gameObject()->SetActive(false);
  return black->gameObject();
}

void BuildGarage() {
  Localization::EnsureLoaded();
  // First, so that the showroom knows the car to show before the main view restores the mode and places it.
  BuildShowroom();

  GameObject* cameraObject = GameObject::Create("Menu Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color(0.07f, 0.09f, 0.13f, 1.0f);
  camera->fieldOfView = 40.0f;
  Transform& points = GameObject::Create("Camera Points")->transform();
  GameObject* mainPoint = CameraPoint(points, kMainShot);
  cameraObject->transform().SetPositionAndRotation(mainPoint->transform().position(), mainPoint->transform().rotation());

  Canvas* canvas = ui::CreateCanvas("Menu");
  canvas->matchWidthOrHeight = 1.0f;
  Transform& views = ui::CreateStretched("Views", &canvas->transform())->transform();

  auto* menu = GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>();
  menu->mainCamera = camera;

  MainViewParts mainParts = BuildMainMenuView(views);
  MainMenuView* mainView = mainParts.view;
  ModeSelectionView* modeView = BuildModeSelectionView(views, menu->allModeButtons);
  MenuViewBase* selectionView = BuildVehicleSelectionView(views);
  MenuViewBase* manageView = BuildVehicleManageView(views);
  MenuViewBase* upgradeView = BuildVehicleUpgradeView(views);
  const CustomizeViews customize = BuildVehicleCustomizeViews(views);
  const ColorViews paint = BuildVehicleColorViews(views);
  LevelSelectionView* levelView = BuildLevelSelectionView(views);
  MenuViewBase* shopView = BuildShopView(views);
  Toggle* qualityToggle = nullptr;
  SettingsView* settingsView = BuildSettingsView(views, qualityToggle);
  MenuViewBase* dailyRewardsView = BuildComingSideView(views, "Daily Rewards View", "DAILY_REWARDS");
  MenuViewBase* achievementsView = BuildComingSideView(views, "Achievements View", "ACHIEVEMENTS");

  // The chain: main -> mode selection -> vehicle selection -> vehicle management -> level selection (which
  // starts the game); the upgrades branch off the management; the shop is a side view.
  mainView->nextView = modeView;
  modeView->previousView = mainView;
  modeView->nextView = selectionView;
  selectionView->previousView = modeView;
  selectionView->nextView = manageView;
  manageView->previousView = selectionView;
  manageView->nextView = levelView;
  levelView->previousView = manageView;
  upgradeView->previousView = manageView;
  if (auto* manage = dynamic_cast<VehicleManageView*>(manageView)) {
    manage->upgradeView = upgradeView;
    manage->customizationView = customize.customizeView;
    manage->coloringView = paint.colorMenu;
  }
  // The parts and paint views branch off the hub as the upgrades do; each menu's second step returns to its first.
  std::vector<MenuViewBase*> branches;
  for (MenuViewBase* first : {customize.customizeView, paint.colorMenu}) {
    if (!first) continue;
    first->previousView = manageView;
    branches.push_back(first);
  }
  for (auto [second, first] : {std::pair{customize.partSelectMenu, customize.customizeView},
                               std::pair{paint.coloringMenu, paint.colorMenu}}) {
    if (!second || !first) continue;
    second->previousView = first;
    first->nextView = second;
    branches.push_back(second);
  }
  shopView->sideView = true;
  settingsView->previousView = mainView;

  mainView->cameraPoint = mainPoint;
  modeView->cameraPoint = CameraPoint(points, kModeShot);
  selectionView->cameraPoint = CameraPoint(points, kSelectionShot);
  manageView->cameraPoint = CameraPoint(points, kManageShot);
  levelView->cameraPoint = manageView->cameraPoint;
  upgradeView->cameraPoint = CameraPoint(points, kUpgradeShot);
  for (MenuViewBase* view : branches) view->cameraPoint = upgradeView->cameraPoint;
  settingsView->cameraPoint = CameraPoint(points, kSettingsShot);

  // Every position the menu's code opens by number holds its view; the others hold the rest, and the
  // garage's later views (customising, colours) take over from the repeats.
  std::vector<MenuViewBase*> list(MainMenuManager::kViewCount, nullptr);
  list[MainMenuManager::kMainView] = mainView;
  list[MainMenuManager::kModeSelectionView] = modeView;
  list[MainMenuManager::kVehicleSelectionView] = selectionView;
  list[MainMenuManager::kVehicleManageView] = manageView;
  list[MainMenuManager::kVehicleUpgradeView] = upgradeView;
  list[MainMenuManager::kLevelSelectionView] = levelView;
  list[MainMenuManager::kShopView] = shopView;
  list[MainMenuManager::kSettingsView] = settingsView;
  list[MainMenuManager::kDailyRewardsView] = dailyRewardsView;
  list[MainMenuManager::kAchievementsView] = achievementsView;
  size_t branch = 0;
  for (MenuViewBase*& slot : list)
    if (!slot && branch < branches.size()) slot = branches[branch++];
  for (; branch < branches.size(); ++branch) list.push_back(branches[branch]);
  const std::vector<MenuViewBase*> repeats{modeView, selectionView, manageView, upgradeView, levelView};
  size_t repeat = 0;
  for (MenuViewBase*& slot : list)
    if (!slot) slot = repeats[repeat++ % repeats.size()];
  for (MenuViewBase* view : {selectionView, manageView, upgradeView, shopView}) GiveWayOnAndBack(*view);
  for (MenuViewBase* view : list) {
    menu->allMenuViews.emplace_back(view);
    AddViewFocus(*view, view->nextButton ? view->nextButton.get() : nullptr);  // views with their own focus keep it
    // Shown only when opened: each view's first activation is its first frame.
    if (view != mainView) view->gameObject()->SetActive(false);
  }

  menu->achievementsButton = mainParts.achievementsButton;
  menu->suggestAModeObj = mainParts.suggestAModeObj;
  menu->xPromoObj = mainParts.xPromoObj;
  menu->qualityToggle = qualityToggle;
  BuildCashBar(*menu, canvas->transform());
  // The shop's manager binds the menu's ways into the shop, the one by the cash bar among them.
  if (ShopManager* shop = ShopManager::Instance()) shop->shopButtons.push_back(menu->cashBarShopButton);
  // The hint belongs to the first view: the other views use the bottom bar for their own buttons.
  BuildHints(*menu, mainView->transform());

  // The fades cover everything of the menu, the house ads excepted.
  Canvas* fades = ui::CreateCanvas("Menu Fades", 50);
  menu->fadeIn = BuildFade("fadeIn", fades->transform(), 1.0f, 0.0f, 0.5f, true);
  menu->fadeOut = BuildFade("fadeOut", fades->transform(), 0.0f, 1.0f, 0.8f, false);
}

}  // namespace

void BuildMainMenuScene() {
  // The managers live for the whole run; a second menu load finds them and its copies remove themselves.
  Catalogue::CreateManagers();
  AdManager::CreateRunWide();  // a run started straight into a game (--play) comes through here first
  if (!Options::Current().play.empty()) {
    // Straight into the game asked for: the managers choose it as the garage would, and no garage is built.
    GameObject::Create("DirectPlay")->AddComponent<DirectPlay>();
    return;
  }
  BuildGarage();
}
