// The garage's menu scene as the player meets it: the views and the way back from each, the load counter,
// the mode buttons, the cash bar, the mode restored at start, and the game started from the menu or
// straight from the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "TempDataFolder.h"
#include "data/ModeManager.h"
#include "data/PlayerListManager.h"
#include "data/ProfileManager.h"
#include "garage/LevelLoadButton.h"
#include "garage/LevelSelectionView.h"
#include "garage/MainMenuManager.h"
#include "garage/MainMenuView.h"
#include "garage/ModeButton.h"
#include "garage/ModeSelectionView.h"
#include "garage/SettingsView.h"
#include "hud/LocalizedText.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/sdk/Localization.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MainMenuScene.h"
#include "session/Options.h"

namespace {

class MainMenuTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::RegisterScene(1, "MainMenu", BuildMainMenuScene);
    SceneManager::RegisterScene(2, "Gameplay", [] { GameObject::Create("Gameplay"); });
  }
  // The options are static and outlive a test, so they go back to their defaults here; otherwise a
  // mode asked for in one test would send the next test's menu straight into the game.
  void TearDown() override {
    Options::SetCurrent(Options{});
    EngineTest::TearDown();
  }
  // Steps two frames after the load before handing out the manager. A caller that expects the menu
  // to leave for the game at once ignores the result and looks at the active scene instead.
  MainMenuManager* OpenMenu() {
    SceneManager::LoadScene(1);
    StepFrames(2);
    return MainMenuManager::Instance();
  }
  // Null when no object of that name is found or when it has no Button; the null check comes first
  // because Find may return nothing.
  static Button* ButtonNamed(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<Button>() : nullptr;
  }
  // `position` is one of MainMenuManager's view constants and is not range-checked, so it must lie
  // below kViewCount. The raw pointer serves for identity comparisons with currentView and
  // previousView.
  static MenuViewBase* View(MainMenuManager& menu, int position) {
    return menu.allMenuViews[static_cast<size_t>(position)].get();
  }
  // The key is down for one frame and up for the next, so two calls in a row with the same key,
  // such as Escape twice, count as two separate presses.
  void Press(KeyCode key) {
    Input::SetKey(key, true);
    StepFrames(1);
    Input::SetKey(key, false);
    StepFrames(1);
  }
  TempDataFolder data;
};

TEST_F(MainMenuTest, TheMenuStartsOnTheMainViewWithEveryPositionFilled) {
  MainMenuManager* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->allMenuViews.size(), static_cast<size_t>(MainMenuManager::kViewCount));
  for (const Ref<MenuViewBase>& view : menu->allMenuViews) EXPECT_TRUE(view);
  EXPECT_EQ(menu->currentView.get(), View(*menu, MainMenuManager::kMainView));
  // IsOpen adds 1 for each open view, so a sum of 1 rules out both a blank menu and two views on
  // top of each other.
  int shown = 0;
  for (const Ref<MenuViewBase>& view : menu->allMenuViews) shown += view->IsOpen();
  EXPECT_EQ(shown, 1) << "exactly one view at a time";
  EXPECT_NE(dynamic_cast<SettingsView*>(View(*menu, MainMenuManager::kSettingsView)), nullptr);
  // The progression's ways in stay hidden until it is in the game.
  auto* main = dynamic_cast<MainMenuView*>(View(*menu, MainMenuManager::kMainView));
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(main->dailyRewardsButton->gameObject()->activeSelf());
  EXPECT_FALSE(menu->achievementsButton->gameObject()->activeSelf());
}

// Forward along the chain and back again; side views return to whichever view opened them, also when a
// side view opens another; reopening the shown view keeps the way back.
TEST_F(MainMenuTest, BackAlwaysReturnsWhereThePlayerCameFrom) {
  MainMenuManager* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  MenuViewBase* main = View(*menu, MainMenuManager::kMainView);
  MenuViewBase* modes = View(*menu, MainMenuManager::kModeSelectionView);
  MenuViewBase* selection = View(*menu, MainMenuManager::kVehicleSelectionView);
  MenuViewBase* manage = View(*menu, MainMenuManager::kVehicleManageView);
  MenuViewBase* shop = View(*menu, MainMenuManager::kShopView);
  MenuViewBase* settings = View(*menu, MainMenuManager::kSettingsView);

  ButtonNamed("Settings Button")->Click();
  EXPECT_EQ(menu->currentView.get(), settings);
  ButtonNamed("Shop Button")->Click();
  EXPECT_EQ(menu->currentView.get(), shop);
  ASSERT_TRUE(shop->backButton);
  shop->backButton->Click();
  EXPECT_EQ(menu->currentView.get(), settings);
  settings->backButton->Click();
  EXPECT_EQ(menu->currentView.get(), main) << "settings kept its way back through the shop and back";

  ButtonNamed("Play Button")->Click();
  EXPECT_EQ(menu->currentView.get(), modes);
  ButtonNamed("Next Button")->Click();
  EXPECT_EQ(menu->currentView.get(), selection);
  // The shop was last opened from the settings; opened from the vehicle selection now, it must
  // take the new way back and forget the old one.
  ButtonNamed("Shop Button")->Click();
  EXPECT_EQ(menu->currentView.get(), shop);
  EXPECT_EQ(menu->previousView.get(), selection);
  ButtonNamed("Shop Button")->Click();  // pressed again while shown: nothing is lost
  menu->EnableView(shop);               // and reopened by code
  // If reopening recorded the shown view as its own predecessor, the back button would lead from
  // the shop to the shop and the player would be stuck there.
  EXPECT_EQ(menu->previousView.get(), selection) << "a view is never its own predecessor";
  shop->backButton->Click();
  EXPECT_EQ(menu->currentView.get(), selection);

  // The main chain's links are fixed: modes, selection, manage, upgrade. The detour through the
  // shop must have left them as they were.
  EXPECT_EQ(selection->nextView.get(), manage);
  EXPECT_EQ(manage->previousView.get(), selection);
  EXPECT_EQ(View(*menu, MainMenuManager::kVehicleUpgradeView)->previousView.get(), manage);
  EXPECT_EQ(selection->previousView.get(), modes);
  // The modes are opened here from the vehicle selection, yet back leads to the main view: a view
  // of the chain keeps its own predecessor, unlike a side view, which returns to its opener.
  menu->EnableView(modes);
  modes->backButton->Click();
  EXPECT_EQ(menu->currentView.get(), main);
}

// Loads 1 to 4: the first sends no event; each later one sends the count before it; from the fourth the
// cross-promotion banner takes the mode suggestion's place.
TEST_F(MainMenuTest, TheLoadCounterCountsEveryMenuLoad) {
  struct Load {
    int stored;
    const char* event;  // nullptr: none
    bool banner;
  };
  const Load loads[] = {{1, nullptr, false},
                        {2, "Analytics design event: QMRT_MAINMENU_LOADCOUNT value 1.0", false},
                        {3, "Analytics design event: QMRT_MAINMENU_LOADCOUNT value 2.0", false},
                        {4, "Analytics design event: QMRT_MAINMENU_LOADCOUNT value 3.0", true}};
  // The passes build on each other through the stored counter, so the rows must stay in order. On
  // the third pass, for example, timesLoaded becomes 3 while the event carries 2.0.
  for (const Load& load : loads) {
    SCOPED_TRACE(load.stored);
    // A new capture for each pass, made before the menu opens, so it holds this load's lines and
    // not the event of an earlier one.
    LogCapture log;
    MainMenuManager* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("timesLoaded"), load.stored);
    if (load.event) {
      EXPECT_TRUE(log.Contains(load.event));
    } else {
      // The first load is checked by the event's name alone, so an event with any value at all
      // would fail it.
      EXPECT_FALSE(log.ContainsFragment("QMRT_MAINMENU_LOADCOUNT"));
    }
    EXPECT_EQ(menu->xPromoObj->activeSelf(), load.banner);
    EXPECT_EQ(menu->suggestAModeObj->activeSelf(), !load.banner);
  }
}

TEST_F(MainMenuTest, EveryLabelOfTheMenuIsATermOfTheTable) {
  ASSERT_NE(OpenMenu(), nullptr);
  int labels = 0;
  for (LocalizedText* label : FindObjectsOfType<LocalizedText>(true)) {
    ++labels;
    EXPECT_TRUE(Localization::HasTerm(label->term)) << label->term << " on " << label->gameObject()->name();
  }
  // Without a lower bound the test would also pass when the search finds no labels and the loop
  // never runs.
  EXPECT_GT(labels, 20);
}

TEST_F(MainMenuTest, TheMenuStartClearsALeftoverTestDriveAndTheTimeScale) {
  PlayerPrefs::SetInt("TestDrive", 1);
  // At this scale a real second is worth 1e-8 s of game time, so whatever runs on scaled time
  // would practically stand still if the menu kept it.
  Time::SetTimeScale(1e-8f);  // a game left while paused
  LogCapture log;
  ASSERT_NE(OpenMenu(), nullptr);
  EXPECT_FALSE(PlayerPrefs::HasKey("TestDrive")) << "the next game pays its cash";
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(log.HasErrors());
}

TEST_F(MainMenuTest, TheLastModeIsRestoredAndFreeRoamWhenNoneOrNotOffered) {
  struct Case {
    int stored;  // -1: no key
    GameMode expected;
  };
  const Case cases[] = {{-1, GameMode::FreeRoam},
                        {static_cast<int>(GameMode::Survival), GameMode::Survival},
                        {static_cast<int>(GameMode::CrazyTaxi), GameMode::FreeRoam},  // switched off
                        {42, GameMode::FreeRoam}};
  // A case's stored value is set before the menu opens, because the mode is restored during its
  // start.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    if (c.stored < 0) {
      PlayerPrefs::DeleteKey("lastUsedGameMode");
    } else {
      PlayerPrefs::SetInt("lastUsedGameMode", c.stored);
    }
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(ModeManager::Instance()->activeGameMode, c.expected);
    // The mode is held by two managers, and both must agree after the start.
    EXPECT_EQ(PlayerListManager::Instance()->activeGameMode, c.expected);
    // The mode in use is also written back: a stored 42 becomes FreeRoam's number. The default of
    // -1 makes a key that was never written fail the comparison.
    EXPECT_EQ(PlayerPrefs::GetInt("lastUsedGameMode", -1), static_cast<int>(c.expected));
  }
}

TEST_F(MainMenuTest, AModeButtonChoosesItsModeSendsItsEventAndMovesOn) {
  MainMenuManager* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  // One button per offered mode: the switched-off crazy taxi has none.
  std::vector<GameMode> buttons;
  for (const Ref<ModeButton>& b : menu->allModeButtons) buttons.push_back(b->thisButtonGameMode);
  // Comparing whole vectors checks the order of the buttons as well as which modes are offered.
  EXPECT_EQ(buttons, (std::vector<GameMode>{GameMode::FreeRoam, GameMode::PoliceRun, GameMode::Survival,
                                             GameMode::Delivery, GameMode::PlayerPolice}));
  EXPECT_EQ(GameObject::Find("Mode Button CrazyTaxi"), nullptr);

  ButtonNamed("Play Button")->Click();
  LogCapture log;
  ButtonNamed("Mode Button Survival")->Click();
  EXPECT_TRUE(log.Contains("Analytics design event: QMRT_MODESELECT_SURVIVAL"));
  EXPECT_EQ(ModeManager::Instance()->activeGameMode, GameMode::Survival);
  EXPECT_EQ(PlayerPrefs::GetInt("lastUsedGameMode"), static_cast<int>(GameMode::Survival));
  EXPECT_EQ(menu->currentView.get(), View(*menu, MainMenuManager::kVehicleSelectionView));
  for (const Ref<ModeButton>& b : menu->allModeButtons) {
    SCOPED_TRACE(static_cast<int>(b->thisButtonGameMode));
    const bool chosen = b->thisButtonGameMode == GameMode::Survival;
    EXPECT_EQ(b->checkMark->gameObject()->activeSelf(), chosen);
    // The bar counts as green when red is below 0.5 and green above it. Comparing that with
    // `chosen` also fails when a button that was not chosen has a green bar.
    EXPECT_EQ(b->bottomBarImage->color.r < 0.5f && b->bottomBarImage->color.g > 0.5f, chosen) << "green bar";
  }

  // Reopened, the view shows the chosen mode, and its next button goes on with it.
  menu->EnableView(View(*menu, MainMenuManager::kModeSelectionView));
  for (const Ref<ModeButton>& b : menu->allModeButtons)
    EXPECT_EQ(b->checkMark->gameObject()->activeSelf(), b->thisButtonGameMode == GameMode::Survival);
  // The event name is the mode's name in capitals with no separator between its words.
  EXPECT_EQ(ModeButton::DesignEventName(GameMode::PlayerPolice), "QMRT_MODESELECT_PLAYERPOLICE");

  // A button without its view says so and does nothing when pressed.
  LogCapture unassigned;
  auto* lost = GameObject::Create("Lost Mode Button")->AddComponent<ModeButton>();
  // The message must be there as soon as the component is added, as no frame has been stepped yet.
  EXPECT_TRUE(unassigned.Contains("Please assign mode selection view to this button"));
  lost->OnModeButtonClicked();
  EXPECT_EQ(ModeManager::Instance()->activeGameMode, GameMode::Survival);
}

TEST_F(MainMenuTest, TheCashBarCountsToTheBalanceWithADollarOnEveryShownValue) {
  MainMenuManager* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  ProfileManager* profile = ProfileManager::Instance();
  ASSERT_NE(profile, nullptr);
  const int start = profile->playerProfile.cashBalance;
  EXPECT_EQ(menu->cashBarText->text(), "$" + std::to_string(start));
  profile->AddCash(10000);
  std::vector<int> shown;
  // The text is read after every single frame, so a wrong value shown for just one frame is caught
  // too.
  for (int frame = 0; frame < 40; ++frame) {
    StepFrames(1);
    const std::string& text = menu->cashBarText->text();
    // At least one character must follow the dollar sign; together with the digits-only check
    // below, this keeps std::stoi from throwing on an empty or malformed number.
    ASSERT_GT(text.size(), 1u);
    ASSERT_EQ(text[0], '$') << text;
    ASSERT_EQ(text.find_first_not_of("0123456789", 1), std::string::npos) << text;
    shown.push_back(std::stoi(text.substr(1)));
  }
  // shown[3] is the value after the fourth frame; it must lie strictly between the old and the new
  // balance.
  EXPECT_GT(shown[3], start);
  EXPECT_LT(shown[3], start + 10000) << "it counts, not jumps";
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
  EXPECT_EQ(shown.back(), start + 10000) << "done within 0.5 s";
  profile->AddCash(-2500);  // a purchase counts down
  StepFrames(40);
  // start + 10000 - 2500 = start + 7500.
  EXPECT_EQ(menu->cashBarText->text(), "$" + std::to_string(start + 7500));
}

TEST_F(MainMenuTest, EveryLanguageHasItsButtonAndSwitchesTheTexts) {
  MainMenuManager* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  ButtonNamed("Settings Button")->Click();
  auto* settings = dynamic_cast<SettingsView*>(View(*menu, MainMenuManager::kSettingsView));
  ASSERT_NE(settings, nullptr);
  ASSERT_EQ(settings->languageButtons.size(), Localization::Languages().size());
  // With a single language the loop below would never really switch anything.
  ASSERT_GE(Localization::Languages().size(), 2u);
  // The title is looked up beneath the settings view itself rather than by its plain name across
  // the whole scene.
  Text* title = GameObject::Find("Settings View")->transform().Find("Title")->gameObject()->GetComponent<Text>();
  for (const std::string& language : Localization::Languages()) {
    SCOPED_TRACE(language);
    ButtonNamed("Language Button " + language)->Click();
    StepFrames(1);
    EXPECT_EQ(Localization::CurrentLanguage(), language);
    EXPECT_EQ(title->text(), Localization::Get("SETTINGS"));
  }
  ButtonNamed("Language Button English")->Click();
  StepFrames(1);
  // The loop compares the title with whatever the table returns; this fixed English word makes
  // sure that the table's answer is the right text.
  EXPECT_EQ(title->text(), "SETTINGS");

  // The quality switch is the profile's, saved at once.
  const bool before = ProfileManager::Instance()->playerProfile.highGraphics;
  // Set to the opposite of the current value, so that there is always a change to save. The file
  // is read with no frame in between: if the switch was off, it must already contain
  // "highGraphics": true.
  menu->qualityToggle->SetIsOn(!before);
  EXPECT_EQ(ProfileManager::Instance()->playerProfile.highGraphics, !before);
  EXPECT_NE(data.Read("DataCache/P1/Profile.json").find(!before ? "\"highGraphics\": true" : "\"highGraphics\": false"),
            std::string::npos);
}

// The game starts from the level selection's Init (never shown), once however often it is asked for,
// a second after the fade-out starts.
TEST_F(MainMenuTest, TheLevelSelectionStartsTheGameOnceASecondLater) {
  MainMenuManager* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  int loads = 0;
  // Counts only loads of scene 2, as the comparison adds 1 or 0.
  auto counting = SceneManager::sceneLoaded.Subscribe([&](const SceneInfo& scene) { loads += scene.buildIndex == 2; });
  MenuViewBase* level = View(*menu, MainMenuManager::kLevelSelectionView);
  level->Init();
  level->Init();
  EXPECT_TRUE(menu->fadeOut->activeSelf());
  // The two steps bracket the one-second wait: still the menu at 0.9 s, the game by 1.2 s. A
  // second load scheduled by the repeated Init would be due in the same span and raise the count
  // to 2.
  StepSeconds(0.9);
  EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
  StepSeconds(0.3);
  EXPECT_EQ(SceneManager::activeSceneName(), "Gameplay");
  EXPECT_EQ(loads, 1);
  // The handler refers to the local `loads`, and sceneLoaded outlives this test, so it must be
  // removed before the function returns.
  SceneManager::sceneLoaded.Unsubscribe(counting);
}

TEST_F(MainMenuTest, ALevelButtonFadesOutAndLoadsItsSceneASecondLater) {
  MainMenuManager* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  GameObject* go = GameObject::Create("City Level Button");
  go->AddComponent<Button>();
  auto* level = go->AddComponent<LevelLoadButton>();
  // The name must match a scene registered in SetUp.
  level->sceneName = "Gameplay";
  StepFrames(1);
  go->GetComponent<Button>()->Click();
  // A second click during the fade must not keep the scene from loading on time.
  go->GetComponent<Button>()->Click();
  EXPECT_TRUE(menu->fadeOut->activeSelf());
  StepSeconds(0.9);
  EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
  StepSeconds(0.3);
  EXPECT_EQ(SceneManager::activeSceneName(), "Gameplay");
}

// By keys: the focus starts on Play; back on the main view asks to quit, back again (or No) keeps
// playing, Yes quits; Return on Play goes on to the modes, and back there returns to the main view.
TEST_F(MainMenuTest, KeysAloneMoveThroughTheMenuAndAskBeforeQuitting) {
  MainMenuManager* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  auto* main = dynamic_cast<MainMenuView*>(View(*menu, MainMenuManager::kMainView));
  ASSERT_NE(main, nullptr);
  FocusNavigator& focus = UiSystem::Get().focus();
  focus.SetVisible(true);
  EXPECT_EQ(focus.focused(), ButtonNamed("Play Button"));
  Press(KeyCode::Escape);
  EXPECT_TRUE(main->quitDialog->activeSelf());
  // The dialog opens with the focus on No, so a hasty Return does not quit the game.
  EXPECT_EQ(focus.focused(), ButtonNamed("Quit No Button"));
  Press(KeyCode::Escape);
  EXPECT_FALSE(main->quitDialog->activeSelf());
  EXPECT_FALSE(Application::quitRequested());
  // Closing the dialog must give the focus back to the view beneath, or the keys would have no
  // button to act on; the Return below relies on it.
  EXPECT_EQ(focus.focused(), ButtonNamed("Play Button"));

  Press(KeyCode::Return);
  EXPECT_EQ(menu->currentView.get(), View(*menu, MainMenuManager::kModeSelectionView));
  EXPECT_EQ(focus.focused(), ButtonNamed("Mode Button FreeRoam"));
  Press(KeyCode::Escape);
  EXPECT_EQ(menu->currentView.get(), View(*menu, MainMenuManager::kMainView));
  // The modes open on the one that is marked, not on the first card.
  ModeManager::Instance()->SetActiveModeIndex(GameMode::Survival);
  Press(KeyCode::Return);
  EXPECT_EQ(focus.focused(), ButtonNamed("Mode Button Survival"));
  Press(KeyCode::Escape);

  ButtonNamed("Quit Button")->Click();
  StepFrames(1);
  EXPECT_EQ(focus.focused(), ButtonNamed("Quit No Button"));
  Press(KeyCode::LeftArrow);
  EXPECT_EQ(focus.focused(), ButtonNamed("Quit Yes Button"));
  Press(KeyCode::Return);
  EXPECT_TRUE(Application::quitRequested());
  // The request is held statically, so it is cleared to keep it from reaching later tests.
  Application::ClearQuit();
}

TEST_F(MainMenuTest, AGameAskedForOnTheCommandLineGoesStraightIn) {
  PlayerPrefs::SetInt("TestDrive", 1);
  Options options;
  // The mode is given by its name and the car by its index, which arrives unchanged as
  // playerIndex.
  options.play = "PoliceRun";
  options.car = 1;
  Options::SetCurrent(options);
  OpenMenu();
  StepFrames(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "Gameplay");
  // The player list must survive the change of scene, since it carries the chosen mode and car
  // into the game.
  ASSERT_NE(PlayerListManager::Instance(), nullptr);
  EXPECT_EQ(PlayerListManager::Instance()->activeGameMode, GameMode::PoliceRun);
  EXPECT_EQ(PlayerListManager::Instance()->playerIndex, 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("TestDrive"));
  // Played once: back in the menu the garage shows.
  ASSERT_NE(OpenMenu(), nullptr);
  EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
}

}  // namespace
