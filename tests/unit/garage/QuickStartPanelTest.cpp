// The menu's quick-start panel: it restores the last mode and car, steps through them with wrap-around,
// and plays once however often Play is pressed; a game asked for on the command line goes straight in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "TempDataFolder.h"
#include "data/ModeManager.h"
#include "data/PlayerListManager.h"
#include "garage/QuickStartPanel.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/PlayerPrefs.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Text.h"
#include "scenes/MainMenuScene.h"
#include "session/Options.h"

namespace {

class QuickStartPanelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::RegisterScene(1, "MainMenu", BuildMainMenuScene);
    SceneManager::RegisterScene(2, "Gameplay", [] { GameObject::Create("Gameplay"); });
  }
  void TearDown() override {
    // The current options outlive a test, so a game asked for in one would otherwise send the next
    // test's menu straight into play.
    Options::SetCurrent(Options{});
    EngineTest::TearDown();
  }
  QuickStartPanel* OpenMenu() {
    SceneManager::LoadScene(1);
    StepFrames(2);
    return FindObjectOfType<QuickStartPanel>();
  }
  Button* ButtonNamed(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<Button>() : nullptr;
  }
  TempDataFolder data;
};

TEST_F(QuickStartPanelTest, RestoresTheLastModeAndCarAndStepsRoundThem) {
  PlayerPrefs::SetInt("lastUsedGameMode", static_cast<int>(GameMode::Survival));
  PlayerPrefs::SetInt("lastUsedCarIndex", 2);
  QuickStartPanel* panel = OpenMenu();
  ASSERT_NE(panel, nullptr);
  PlayerListManager* lists = PlayerListManager::Instance();
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(lists->activeGameMode, GameMode::Survival);
  EXPECT_EQ(lists->playerIndex, 2);
  const int cars = static_cast<int>(lists->activeProfiles.size());
  // Index 2 exists only with three cars or more, and the steps below start from it.
  ASSERT_GT(cars, 2);

  // Three steps back from index 2 go 1, 0, then the last car; one step forward from there comes
  // back to 0.
  ButtonNamed("Previous Car Button")->Click();
  ButtonNamed("Previous Car Button")->Click();
  ButtonNamed("Previous Car Button")->Click();
  EXPECT_EQ(lists->playerIndex, cars - 1) << "wraps round from the first car to the last";
  ButtonNamed("Next Car Button")->Click();
  EXPECT_EQ(lists->playerIndex, 0);
  std::string shown = lists->ActiveCarList()->cars[0].templateName;
  // Template names hold underscores where the label shows spaces.
  std::replace(shown.begin(), shown.end(), '_', ' ');
  EXPECT_EQ(panel->carText->text(), shown);

  // Every enabled mode once round, back where it started.
  const GameMode start = lists->activeGameMode;
  std::vector<GameMode> seen;
  // The mode equals start before the first press, so the check has to come after it. The cap of 10
  // ends a cycle that never returns to start, and the expectation below then fails instead of the
  // test hanging.
  do {
    ButtonNamed("Next Mode Button")->Click();
    seen.push_back(lists->activeGameMode);
  } while (lists->activeGameMode != start && seen.size() < 10);
  EXPECT_EQ(lists->activeGameMode, start);
  // The start mode is counted too, as the last entry pushed.
  EXPECT_GE(seen.size(), 5u);
}

TEST_F(QuickStartPanelTest, PlayLoadsTheGameOnceHoweverOftenItIsPressed) {
  ASSERT_NE(OpenMenu(), nullptr);
  int loads = 0;
  // The menu is already loaded here, and the comparison adds 1 for build index 2 and 0 for any
  // other scene. The handler refers to a local variable, so it is unsubscribed before the test
  // ends.
  auto counting = SceneManager::sceneLoaded.Subscribe([&](const SceneInfo& scene) { loads += scene.buildIndex == 2; });
  ButtonNamed("Play Button")->Click();
  // No frame runs between the two presses, so the second arrives before the stepping that lets the
  // load finish.
  ButtonNamed("Play Button")->Click();
  StepFrames(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "Gameplay");
  EXPECT_EQ(loads, 1);
  SceneManager::sceneLoaded.Unsubscribe(counting);
}

// By keys: the focus starts on Play; back has nowhere to go from the menu's first panel and shows the way
// out instead of taking it; the arrows step the car through the panel's own buttons; Return on Play plays.
TEST_F(QuickStartPanelTest, KeysAloneChooseAndPlay) {
  ASSERT_NE(OpenMenu(), nullptr);
  // Holds the key for one frame and releases it for another, so that each call is seen as a new
  // press and not as a key still held.
  const auto press = [this](KeyCode key) {
    Input::SetKey(key, true);
    StepFrames(1);
    Input::SetKey(key, false);
    StepFrames(1);
  };
  FocusNavigator& focus = UiSystem::Get().focus();
  focus.SetVisible(true);
  EXPECT_EQ(focus.focused(), ButtonNamed("Play Button"));
  press(KeyCode::Escape);
  EXPECT_EQ(focus.focused(), ButtonNamed("Quit Button"));
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");

  // Read first so that the check is relative to the car restored; car + 1 holds as long as that
  // car is not the last one.
  const int car = PlayerListManager::Instance()->playerIndex;
  press(KeyCode::UpArrow);
  EXPECT_EQ(focus.focused(), ButtonNamed("Next Car Button"));
  press(KeyCode::Return);
  EXPECT_EQ(PlayerListManager::Instance()->playerIndex, car + 1);
  press(KeyCode::DownArrow);
  press(KeyCode::LeftArrow);
  EXPECT_EQ(focus.focused(), ButtonNamed("Play Button"));
  press(KeyCode::Return);
  StepFrames(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "Gameplay");
}

TEST_F(QuickStartPanelTest, AGameAskedForOnTheCommandLineGoesStraightIn) {
  Options options;
  options.play = "PoliceRun";
  options.car = 1;
  Options::SetCurrent(options);
  // The panel returned is ignored, since the menu may already have given way to the game by then.
  OpenMenu();
  StepFrames(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "Gameplay");
  ASSERT_NE(PlayerListManager::Instance(), nullptr);
  EXPECT_EQ(PlayerListManager::Instance()->activeGameMode, GameMode::PoliceRun);
  EXPECT_EQ(PlayerListManager::Instance()->playerIndex, 1);
}

}  // namespace
