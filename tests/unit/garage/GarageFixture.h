// A small headless garage: the run-wide data managers on a fresh data folder, a stand-in showroom (its
// index and how often it placed the car), a main view, a counting management view, and the upgrade and
// shop views as the menu scene builds them, under one main menu manager.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineTest.h"
#include "TempDataFolder.h"
#include "data/CarProfile.h"
#include "data/Catalogue.h"
#include "data/DataManager.h"
#include "data/ModeManager.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "data/ShowroomSeam.h"
#include "garage/GarageStyle.h"
#include "garage/GarageViews.h"
#include "garage/MainMenuManager.h"
#include "garage/MenuViewBase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Graphics.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace garage_test {

/// Stands in for the showroom: the index the garage screens read and the car placements asked of it.
class StandInShowroom : public Component {
 public:
  int playerIndex = 0;
  int spawns = 0;
  bool lastRotation = true;
  std::function<void(bool)> onSpawn;  // what a placement does besides counting (a picture places the car)
  void Awake() override {
    ShowroomSeam::Install(
        this,
        [this](bool addRotation) {
          ++spawns;
          lastRotation = addRotation;
          if (onSpawn) onSpawn(addRotation);
        },
        [this] { return playerIndex; });
  }
};

/// A view that counts how often it was initialised (the management view the upgrade view returns to).
class CountingView : public MenuViewBase {
 public:
  int inits = 0;
  void Init() override { ++inits; }
};

class GarageFixture : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(1280, 720);
    Localization::EnsureLoaded();
    Localization::SetCurrentLanguage("English");
  }

  /// Builds the garage and runs its first frame; the free-roam car list is active.
  void BuildGarage() {
    {
      WakeBatch batch;
      BuildGarageObjects();
    }
    StepFrames(1);
    ModeManager::Instance()->SetActiveModeIndex(GameMode::FreeRoam);
  }

  /// The garage's objects, as a menu scene's builder makes them.
  void BuildGarageObjects() {
    {
      Catalogue::CreateManagers();
      showroom = GameObject::Create("Showroom")->AddComponent<StandInShowroom>();
      Canvas* canvas = ui::CreateCanvas("Menu");
      Transform& views = canvas->transform();
      mainView = garage::CreateView("Main View", views, "")->AddComponent<MenuViewBase>();
      manageView = garage::CreateView("Vehicle Manage View", views, "")->AddComponent<CountingView>();
      upgradeView = BuildVehicleUpgradeView(views);
      shopView = BuildShopView(views);
      upgradeView->previousView = manageView.get();
      menu = GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>();
      menu->allMenuViews = {mainView, manageView, upgradeView, shopView};
    }
  }

  PlayerListManager& lists() { return *PlayerListManager::Instance(); }
  int& cash() { return ProfileManager::Instance()->playerProfile.cashBalance; }

  /// Writes the car's catalogue profile, changed by `edit`, as its saved file, and reloads the list.
  template <class Edit>
  void SaveCarProfile(int listIndex, Edit edit) {
    PlayerList_Cars* cars = lists().ActiveCarList();
    ASSERT_NE(cars, nullptr);
    CarProfile profile = cars->cars.at(listIndex).profile;
    edit(profile);
    ASSERT_TRUE(DataManager::SaveData(profile, ProfileManager::BasePath(), cars->cars.at(listIndex).templateName));
    lists().RefreshActiveProfileList(GameModeType::Car);
  }
  CarProfile LoadCarProfile(int listIndex) {
    const std::string name = lists().ActiveCarList()->cars.at(listIndex).templateName;
    auto loaded = DataManager::LoadData<CarProfile>(ProfileManager::BasePath(), name);
    EXPECT_TRUE(loaded.value.has_value()) << name;
    return loaded.value.value_or(CarProfile{});
  }

  /// Opens the upgrade view for the car at `listIndex`, as the management view does.
  void OpenUpgrades(int listIndex) {
    showroom->playerIndex = listIndex;
    lists().playerIndex = listIndex;
    menu->EnableView(manageView.get());
    menu->EnableView(upgradeView.get());
    upgradeView->Init();
    StepFrames(1);
  }

  TempDataFolder data;
  Ref<StandInShowroom> showroom;
  Ref<MenuViewBase> mainView;
  Ref<CountingView> manageView;
  Ref<MenuViewBase> upgradeView;
  Ref<MenuViewBase> shopView;
  Ref<MainMenuManager> menu;
};

}  // namespace garage_test
