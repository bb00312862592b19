// A small headless garage: the run-wide data managers and ad manager, the showroom, the vehicle selection
// and management views in a main menu manager, and stand-ins for the views around them (mode selection,
// level selection, upgrades, colours, the shop). Real files in a temporary data folder.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EngineTest.h"
#include "ScopedEnv.h"
#include "TempDataFolder.h"
#include "data/Catalogue.h"
#include "data/ModeManager.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "garage/GarageViews.h"
#include "garage/MainMenuManager.h"
#include "garage/Spawner.h"
#include "garage/VehicleManageView.h"
#include "garage/VehicleSelectionView.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/graphics/Graphics.h"
#include "platform/input/Input.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"
#include "services/AdManager.h"

namespace garage_test {

/// A view that only counts how often it was initialised.
class CountingView : public MenuViewBase {
 public:
  int inits = 0;
  void Init() override { ++inits; }
};

class VehicleGarageFixture : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    env.Set("WRECKWAY_DEVICE_MEMORY_MB", "4096");
    Screen::SetSize(1280, 720);
    Input::Reset();
    Localization::EnsureLoaded();
    Localization::SetCurrentLanguage("English");
    SceneManager::RegisterScene(2, "Gameplay", [] { GameObject::Create("Gameplay"); });
  }

  /// Builds the garage and runs its first frame; the mode is chosen as the main menu view would.
  void BuildGarage(GameMode mode = GameMode::FreeRoam) {
    {
      WakeBatch batch;
      Catalogue::CreateManagers();
      AdManager::CreateRunWide();
      BuildShowroom();
      Canvas* canvas = ui::CreateCanvas("Menu");
      Transform& views = canvas->transform();
      selection = static_cast<VehicleSelectionView*>(BuildVehicleSelectionView(views));
      manage = static_cast<VehicleManageView*>(BuildVehicleManageView(views));
      modes = Stub("Mode Selection View", views);
      levels = Stub("Level Selection View", views);
      upgrades = Stub("Upgrade View", views);
      shop = BuildShopView(views);
      selection->previousView = modes;
      selection->nextView = manage;
      manage->previousView = selection;
      manage->nextView = levels;
      manage->upgradeView = upgrades;
      menu = GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>();
      menu->allMenuViews = {modes, selection, manage, levels, upgrades, shop};
    }
    StepFrames(1);
    ModeManager::Instance()->SetActiveModeIndex(mode);
    OpenSelection();
  }

  /// The mode selection's next button: the selection view shown and initialised.
  void OpenSelection() {
    menu->EnableView(selection);
    selection->Init();
  }

  PlayerListManager& lists() { return *PlayerListManager::Instance(); }
  ProfileManager& profiles() { return *ProfileManager::Instance(); }
  Spawner& showroom() { return *Spawner::Instance(); }
  int carCount() { return static_cast<int>(lists().activeProfiles.size()); }
  GenericPlayerProfile& profileAt(int i) { return *lists().activeProfiles[static_cast<std::size_t>(i)]; }
  /// The first locked vehicle of the list.
  int FirstLocked() {
    for (int i = 0; i < carCount(); ++i)
      if (!profileAt(i).isUnlocked) return i;
    return -1;
  }
  /// Puts vehicle `index` on show, as browsing there would.
  void ShowVehicle(int index) {
    showroom().playerIndex = index;
    lists().playerIndex = index;
    showroom().SpawnVehicle(true);
    selection->RefreshUI();
  }

  ScopedEnv env;
  TempDataFolder data;
  MainMenuManager* menu = nullptr;
  VehicleSelectionView* selection = nullptr;
  VehicleManageView* manage = nullptr;
  CountingView* modes = nullptr;
  CountingView* levels = nullptr;
  CountingView* upgrades = nullptr;
  MenuViewBase* shop = nullptr;

 private:
  static CountingView* Stub(const std::string& name, Transform& views) {
    return ui::CreateStretched(name, &views)->AddComponent<CountingView>();
  }
};

}  // namespace garage_test
