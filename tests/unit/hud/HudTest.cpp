// The HUD of the small gameplay scene, headless: its buttons clicked by object name, the countdown, the
// middle notification, the damage bar, the speedometer, and a layout that reads at 1280×720 and 2400×1080.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameplayFixture.h"
#include "platform/input/Input.h"
#include "LogFragments.h"
#include "hud/CanvasManager.h"
#include "hud/ConfigSlider.h"
#include "platform/graphics/Graphics.h"
#include "platform/physics/RigidBody.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/GlobalReferences.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

// Drives the HUD of a loaded gameplay scene from outside and reads back what the player would see.
// Every test gets its scene from Game(), which starts the run's managers before loading, and works
// through the handles it returns. Input goes in as taps, clicks or keys, or as direct calls on the
// HUD; frames are then stepped where the result needs time to appear. Timed tests count in game
// time, which runs 1.1 times as fast as the seconds they step.
class HudTest : public GameplayFixture {
 protected:
  GameplayObjects Game() {
    StartRunManagers();
    return LoadGameplay();
  }
  /// The index of the countdown light on show, -1 for none.
  static int LightOn(const CanvasManager& hud) {
    // Visibility in the hierarchy is asked for, so a light under a hidden parent counts as off.
    // With several lit, the lowest index wins.
    for (size_t i = 0; i < hud.semaphoresList.size(); ++i)
      if (hud.semaphoresList[i]->gameObject()->activeInHierarchy()) return static_cast<int>(i);
    return -1;
  }
};

// Light 0 at once, "READY", "STEADY" and "GO!" at 1, 2 and 3 s of game time (red, yellow, green, each with
// its light), the game starting with "GO!", every light off at 3.5 s.
TEST_F(HudTest, TheCountdownStepsAtItsTimesAndStartsTheGameAtGo) {
  GameplayObjects o = Game();
  CanvasManager& hud = *o.hud;
  ASSERT_TRUE(Tap("playArrowsButton"));
  StepFrames(1);
  // Read after the frame that follows the tap, so every time in `seen` counts from the moment the
  // countdown is already up.
  const double start = Time::time();
  struct Step {
    double at;
    int light;
    std::string text;
    Color color;
  };
  // Seeded with the state at time 0, which records the first light and lets the loop compare
  // against seen.back() from its first pass.
  std::vector<Step> seen{{0.0, LightOn(hud), hud.middleNotificationText->text(), hud.middleNotificationText->color}};
  double gameStartedAt = -1.0;
  // 200 frames are about 7.3 s of game time, well past the last step at 3.5 s, so a late or
  // repeated step would be recorded too.
  for (int i = 0; i < 200; ++i) {
    StepFrames(1);
    const Step now{Time::time() - start, LightOn(hud), hud.middleNotificationText->text(), hud.middleNotificationText->color};
    // Only a change of light or text makes a new entry. A line that merely fades changes its
    // colour's alpha and adds nothing.
    if (now.light != seen.back().light || now.text != seen.back().text) seen.push_back(now);
    // The negative start value means "not yet", so only the first frame in game is kept. If the
    // game never starts, -1 remains and fails the check against 3.0.
    if (gameStartedAt < 0 && o.game->inGame) gameStartedAt = now.at;
  }
  // The game time one frame covers, about 0.037 s. A step shows only at the first frame after its
  // time, hence a tolerance of one and a half frames, 0.055 s.
  const double frame = 1.1 / 30.0;
  const Step expected[] = {{0.0, 0, "", Color::White()},
                           {1.0, 1, "READY", Color::Red()},
                           {2.0, 2, "STEADY", Color::Yellow()},
                           {3.0, 3, "GO!", Color::Green()},
                           {3.5, -1, "GO!", Color::Green()}};
  // Must stop the test on a mismatch, because the loop below indexes `expected` by the positions
  // in `seen`.
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(seen[i].at, expected[i].at, frame * 1.5);
    EXPECT_EQ(seen[i].light, expected[i].light);
    EXPECT_EQ(seen[i].text, expected[i].text);
    // Alpha is levelled on both sides: the line is clear while empty and fades later, and only the
    // hue matters here.
    EXPECT_EQ(seen[i].color.WithAlpha(1), expected[i].color.WithAlpha(1));
  }
  EXPECT_NEAR(gameStartedAt, 3.0, frame * 1.5);
  EXPECT_TRUE(o.session->player->playerInput->enabled()) << "the player drives from \"GO!\"";
}

// Both choices tapped in one frame start one countdown; the steering wheel shows the wheel, the plain
// play button behaves exactly like the arrows.
TEST_F(HudTest, TheControlsChoiceStartsOneCountdown) {
  struct Row {
    std::vector<std::string> taps;
    bool arrows;
  };
  // The first two rows hold the same taps in opposite order: whichever comes first decides between
  // wheel and arrows, and the second is ignored.
  const Row rows[] = {{{"playSteeringWheelButton", "playArrowsButton"}, false},
                      {{"playArrowsButton", "playSteeringWheelButton"}, true},
                      {{"playButton"}, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.taps.front());
    // Created anew for each row and before the scene loads, so the counts below cover this row
    // alone.
    LogCapture log;
    GameplayObjects o = Game();
    for (const std::string& name : r.taps) ASSERT_TRUE(Tap(name));
    StepFrames(1);
    EXPECT_TRUE(o.game->pickedControls);
    EXPECT_TRUE(o.hud->gameplayView->activeSelf());
    EXPECT_FALSE(o.hud->startingView->activeSelf());
    EXPECT_EQ(o.hud->arrowLeftButton->activeSelf(), r.arrows);
    EXPECT_EQ(o.hud->arrowRightButton->activeSelf(), r.arrows);
    EXPECT_EQ(o.hud->steeringWheel->activeSelf(), !r.arrows);
    // 6 stepped seconds are 6.6 s of game time, over twice the 3 s to "GO!", so a second countdown
    // would have had time to log its own start.
    StepSeconds(6.0);
    EXPECT_TRUE(o.game->inGame);
    EXPECT_EQ(CountFragment(log, "Controls :: "), 1);
    EXPECT_EQ(log.Count("Experimental coroutine starting..."), 1) << "the game started once";
    // Each row needs an engine with no scene or picked controls left over. Restarting after the
    // last row as well leaves the engine running when the test ends.
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
}

// The language is set before the scene loads, so the countdown has to look its text up: "BEREIT"
// stands where English shows "READY". The switch to French comes while the pause view is already
// open, so a label that has read "WEITER" must change in place within a frame.
TEST_F(HudTest, TheCountdownSpeaksThePlayersLanguage) {
  ASSERT_TRUE(Localization::SetCurrentLanguage("German"));
  GameplayObjects o = Game();
  ASSERT_TRUE(Click("playArrowsButton"));
  ASSERT_TRUE(StepUntil([&] { return o.hud->middleNotificationText->text() == "BEREIT"; }, 60));
  o.hud->EnableView(o.hud->pauseView.get());
  StepFrames(1);
  const auto* label = o.hud->resumeButton->transform().Find("Label")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(label->text(), "WEITER");
  Localization::SetCurrentLanguage("French");
  StepFrames(1);
  EXPECT_EQ(label->text(), "REPRENDRE") << "labels follow a change of language";
}

// A new line replaces the one on screen at once and stays its own time; lines fade on game time, so one
// shown before a pause stays while paused.
TEST_F(HudTest, TheMiddleNotificationReplacesTheLastLineAndWaitsOutAPause) {
  GameplayObjects o = Game();
  Text& line = *o.hud->middleNotificationText;
  StepSeconds(0.2);
  EXPECT_EQ(line.text(), "");
  EXPECT_FLOAT_EQ(line.color.a, 0.0f) << "empty and clear at the start";
  o.hud->MiddleNotification("FIRST", Color::Red(), 1.0f);
  // Lines are timed in game time, so the wanted 0.5 s is divided by 1.1 to get the seconds to
  // step.
  StepSeconds(0.5 / 1.1);
  EXPECT_FLOAT_EQ(line.color.a, 1.0f);
  o.hud->MiddleNotification("SECOND", Color::Magenta(), 1.0f);
  EXPECT_EQ(line.text(), "SECOND");
  EXPECT_EQ(line.color.WithAlpha(1), Color::Magenta());
  StepSeconds(0.75 / 1.1);  // 1.25 s after the first line: it would be gone by now
  EXPECT_FLOAT_EQ(line.color.a, 1.0f) << "the second line has its own second";
  // Now 1.35 s after the second line: its one second is over and the fade has had 0.35 s to reach
  // zero.
  StepSeconds(0.6 / 1.1);
  EXPECT_FLOAT_EQ(line.color.a, 0.0f);

  o.hud->MiddleNotification("PAUSED LINE", Color::Green(), 1.0f);
  // Two frames use up about 0.07 s of the line's second, so it is fully visible and far from its
  // end when the pause begins.
  StepFrames(2);
  o.game->PauseGame();
  StepSeconds(5.0);
  EXPECT_FLOAT_EQ(line.color.a, 1.0f);
  o.game->UnpauseGame();
  // About 0.93 s of the line is left on resuming; 1.2 stepped seconds are 1.32 s of game time,
  // enough for the rest and the fade.
  StepSeconds(1.2);
  EXPECT_FLOAT_EQ(line.color.a, 0.0f);
}

// Damage is written straight into the manager and the bar updated by hand, so no frame or
// collision takes part. The slider holds the health left, maximum minus damage: 100 of 800 gives
// 700, shown as 87.5%.
TEST_F(HudTest, TheDamageBarShowsTheHealthLeftInThreeColours) {
  GameplayObjects o = Game();
  DamageManager& damage = *o.session->player->damageManager;
  damage.maxDamage = 800.0f;
  const GlobalReferences& refs = *o.references;
  struct Row {
    float damage;
    std::shared_ptr<Sprite> sprite;
    float slider;
    const char* text;
  };
  // The rows sit on both sides of each colour change: 401 left (50.1%) is green and 400 yellow,
  // 200 (25.0%) still yellow and 199 red. Order matters at the end, since 950 shows the "0.0%"
  // left by the 800 row.
  const Row rows[] = {{0, refs.greenBarSprite, 800, "100.0%"},   {100, refs.greenBarSprite, 700, "87.5%"},
                      {399, refs.greenBarSprite, 401, "50.1%"},  {400, refs.yellowBarSprite, 400, "50.0%"},
                      {600, refs.yellowBarSprite, 200, "25.0%"}, {601, refs.redBarSprite, 199, "24.9%"},
                      {800, refs.redBarSprite, 0, "0.0%"},       {950, refs.redBarSprite, 0, "0.0%"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.damage);
    damage.currentDamage = r.damage;
    o.hud->UpdateDamageSlider();
    EXPECT_EQ(o.hud->currentDamageLineImage->sprite, r.sprite);
    EXPECT_FLOAT_EQ(o.hud->currentDamageSlider->maxValue(), 800.0f);
    EXPECT_FLOAT_EQ(o.hud->currentDamageSlider->value(), r.slider);
    EXPECT_EQ(o.hud->percentOfHpLeftText->text(), r.text) << "past the maximum the last text stays";
  }
}

TEST_F(HudTest, TheSpeedometerShowsWholeKilometresPerHourEitherWay) {
  GameplayObjects o = Game();
  PlayerManager& car = *o.session->player;
  // Metres per second times 3.6: 27.8 gives 100.08, shown as "100", and reversing at -12.9 gives
  // 46.44 in size, shown as "46" without a sign.
  for (const auto& [metresPerSecond, shown] : {std::pair{-12.9f, "46"}, std::pair{0.0f, "0"}, std::pair{27.8f, "100"}}) {
    car.rigidBody->SetVelocity(car.transform().forward() * metresPerSecond);
    // Called directly instead of stepping a frame, so physics cannot alter the velocity before it
    // is read.
    o.hud->Update();
    EXPECT_EQ(o.hud->speedText->text(), shown);
  }
}

// The gameplay view's buttons by name: the camera cycles its presets, pause and resume, and the reset.
TEST_F(HudTest, TheGameplayButtonsWorkByName) {
  GameplayObjects o = Game();
  ASSERT_TRUE(ChooseControlsAndStart());
  std::vector<int> presets;
  // Four clicks over three presets: starting from 0 they give 1, 2, 0, 1, which proves the wrap
  // back to the first.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(Click("changeCameraButton"));
    presets.push_back(o.game->currentCameraSetting);
    EXPECT_FLOAT_EQ(o.camera->distance, options.cameraSettings[static_cast<size_t>(o.game->currentCameraSetting)].distance);
  }
  EXPECT_EQ(presets, (std::vector<int>{1, 2, 0, 1}));
  ASSERT_TRUE(Click("pauseButton"));
  EXPECT_TRUE(o.game->isPaused);
  EXPECT_TRUE(o.hud->pauseView->activeSelf());
  EXPECT_FALSE(Click("pauseButton")) << "hidden under the pause view";
  ASSERT_TRUE(Click("resumeButton"));
  EXPECT_FALSE(o.game->isPaused);
  LogCapture log;
  ASSERT_TRUE(Click("resetButton"));
  EXPECT_TRUE(log.Contains("ResetButton clicked"));
}

// The keyboard reaches the same buttons: Esc pauses and resumes, C changes the camera.
TEST_F(HudTest, EscapeAndCWorkAsTheirButtons) {
  GameplayObjects o = Game();
  // The key is held for one frame and released for another, so pressing the same key again counts
  // as a new press.
  const auto press = [this](KeyCode key) {
    Input::SetKey(key, true);
    StepFrames(1);
    Input::SetKey(key, false);
    StepFrames(1);
  };
  press(KeyCode::Escape);
  EXPECT_FALSE(o.game->isPaused) << "no pause before the game has started";
  ASSERT_TRUE(ChooseControlsAndStart());
  press(KeyCode::C);
  EXPECT_EQ(o.game->currentCameraSetting, 1);
  press(KeyCode::Escape);
  EXPECT_TRUE(o.game->isPaused);
  EXPECT_TRUE(o.hud->pauseView->activeSelf());
  press(KeyCode::C);
  EXPECT_EQ(o.game->currentCameraSetting, 1) << "the camera stays while paused";
  press(KeyCode::Escape);
  EXPECT_FALSE(o.game->isPaused);
  EXPECT_TRUE(o.hud->gameplayView->activeSelf());
}

// Each panel by keys: it opens with the focus on its default, and back presses the button that returns
// where the player came from; in the controls choice back does nothing (the pad's Start is Esc too).
TEST_F(HudTest, EachPanelOpensOnItsDefaultAndBackPressesItsWayBack) {
  GameplayObjects o = Game();
  CanvasManager& hud = *o.hud;
  FocusNavigator& focus = UiSystem::Get().focus();
  const auto press = [this](KeyCode key) {
    Input::SetKey(key, true);
    StepFrames(1);
    Input::SetKey(key, false);
    StepFrames(1);
  };
  EXPECT_EQ(focus.focused(), hud.playButton.get());
  press(KeyCode::Escape);
  EXPECT_TRUE(hud.startingView->activeSelf());
  ASSERT_TRUE(ChooseControlsAndStart());
  EXPECT_EQ(focus.activeScope(), nullptr) << "the driving view leaves the arrows to the car";

  // `first` is null where the default is not a button: the car setup opens on its first slider,
  // looked up in the loop.
  struct Case {
    const char* what;
    GameObject* view;
    Button* first;
    Button* back;
  };
  // The end panel comes last: its way back leaves the game.
  const Case cases[] = {
      {"pause", hud.pauseView.get(), hud.resumeButton.get(), hud.resumeButton.get()},
      {"workshop", hud.workshopView.get(), hud.resumeButtonWorkshop.get(), hud.resumeButtonWorkshop.get()},
      {"car setup", hud.configModeView.get(), nullptr, hud.returnToGamePlayButton.get()},
      {"won", hud.gameWonView.get(), hud.restartGameWonButton.get(), hud.returnToMainMenuGameWonButton.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Pause is opened by its key so the game is really paused and the way back has something to
    // undo, checked after the loop.
    if (c.view == hud.pauseView.get()) press(KeyCode::Escape);
    else hud.EnableView(c.view);
    StepFrames(1);
    ASSERT_TRUE(c.view->activeSelf());
    Component* first = c.first ? static_cast<Component*>(c.first) : hud.configSliders.front()->mySlider.get();
    EXPECT_EQ(focus.focused(), first);
    int pressed = 0;
    c.back->onClick.AddListener([&] { ++pressed; });
    press(KeyCode::PadB);
    EXPECT_EQ(pressed, 1);
    // The listener refers to `pressed`, which lives for this round only, so it must be gone before
    // the round ends.
    c.back->onClick.RemoveAllListeners();
    hud.EnableView(hud.gameplayView.get());
    StepFrames(1);
  }
  EXPECT_FALSE(o.game->isPaused);
}

// Every view at a 16:9 window and a wide 20:9 phone: each widget on screen, no text under 24 pixels of
// height at 720 lines, labels that fit their boxes in every language, and the driving view's corners apart.
TEST_F(HudTest, EveryViewReadsAtBothScreenSizes) {
  GameplayObjects o = Game();
  CanvasManager& hud = *o.hud;
  // Text widths are measured with the font, so the fit checks below need one loaded.
  ASSERT_TRUE(Font::Default(true));
  const Canvas& canvas = *hud.GetComponent<Canvas>();
  struct Box {
    std::string name;
    glm::vec2 min, max;
  };
  auto boxOf = [&](GameObject& go) {
    glm::vec2 centre(0.0f);
    EXPECT_TRUE(UiSystem::ScreenCenterOf(go, centre)) << go.name();
    // Sizes are in canvas units; the scale factor turns them into pixels. At a factor of 1.5, a
    // widget 200 wide reaches 150 pixels to each side of its centre.
    const glm::vec2 half = go.GetComponent<RectTransform>()->size() * canvas.scaleFactor() * 0.5f;
    return Box{go.name(), centre - half, centre + half};
  };
  const char* corners[] = {"DamagePanel", "configModeButton", "ClockPanel", "CashPanel", "pauseButton",
                           "changeCameraButton", "resetButton", "SpeedPanel", "gasPedal", "brakePedal",
                           "arrowLeftButton", "arrowRightButton"};
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    for (const std::string& language : Localization::Languages()) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " + language);
      Screen::SetSize(width, height);
      Localization::SetCurrentLanguage(language);
      auto check = [&](GameObject& view) {
        StepFrames(1);
        // The view, language or window size has just changed, so positions are recomputed before
        // anything is measured.
        UiSystem::Get().Layout();
        for (Graphic* g : view.GetComponentsInChildren<Graphic>()) {
          const Box b = boxOf(*g->gameObject());
          EXPECT_GE(b.min.x, -1.0f) << b.name;
          EXPECT_GE(b.min.y, -1.0f) << b.name;
          EXPECT_LE(b.max.x, width + 1.0f) << b.name;
          EXPECT_LE(b.max.y, height + 1.0f) << b.name;
          auto* text = dynamic_cast<Text*>(g);
          if (!text || text->text().empty()) continue;
          // The limit grows with the screen: 24 pixels at 720 lines, 36 at 1080.
          EXPECT_GE(text->fontSize * canvas.scaleFactor(), 24.0f * static_cast<float>(height) / 720.0f - 1e-3f) << b.name;
          const glm::vec2 size = text->rectTransform().size();
          // Wrapped lines are the full text width over the box width, rounded up: 250 in a box of
          // 100 makes 3 lines, which at font size 20 and 1.2 line spacing need 72 units of height.
          const float lines = std::ceil(text->preferredWidth() / size.x);
          EXPECT_LE(lines * text->fontSize * 1.2f, size.y + 1.0f) << b.name << " \"" << text->text() << "\" does not fit";
        }
      };
      for (const Ref<GameObject>& view : hud.allViews) {
        hud.EnableView(view.get());
        hud.EnableControls(true);
        check(*view);
      }
      // Each mode's tutorial in the start view.
      hud.EnableView(hud.startingView.get());
      GameObject* tutorials[] = {hud.freeRoamTutorial.get(), hud.policeRunTutorial.get(), hud.survivalTutorial.get(),
                                 hud.deliveryTutorial.get(), hud.policePatrolTutorial.get()};
      for (GameObject* shown : tutorials) {
        for (GameObject* t : tutorials) t->SetActive(t == shown);
        check(*hud.startingView);
      }
      // The corner widgets are measured in the driving view, so it must replace the start view and
      // be laid out first.
      hud.EnableView(hud.gameplayView.get());
      UiSystem::Get().Layout();
      std::vector<Box> boxes;
      for (const char* name : corners) boxes.push_back(boxOf(*GameObject::Find(name)));
      for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          // Two boxes are apart when one ends before the other begins on either axis; touching
          // edges pass.
          const bool apart = boxes[i].max.x <= boxes[j].min.x || boxes[j].max.x <= boxes[i].min.x ||
                             boxes[i].max.y <= boxes[j].min.y || boxes[j].max.y <= boxes[i].min.y;
          EXPECT_TRUE(apart) << boxes[i].name << " overlaps " << boxes[j].name;
        }
    }
  }
  // The loop leaves the last language of the list set, and the setting is static, not part of the
  // scene.
  Localization::SetCurrentLanguage("English");
}

}  // namespace
