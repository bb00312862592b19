// Keyboard and gamepad focus on the real UI, headless: which neighbour a direction reaches, what a press,
// a slider key and back do, when the focus shows, and how panels take the focus and give it back.
#include <gtest/gtest.h>

#include <string>

#include "EngineTest.h"
#include "platform/graphics/Graphics.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace {

/// Remembers whether the game behind the menu saw this frame's press of a key.
class KeyWatcher : public Component {
 public:
  KeyCode key = KeyCode::Escape;
  int seen = 0;
  void Update() override { seen += Input::GetKeyDown(key); }
};

class FocusTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(1280, 720);
    Input::Reset();
    Pointers::Reset();
    canvas = ui::CreateCanvas("Canvas");
  }
  void TearDown() override {
    EngineTest::TearDown();
    Input::Reset();
  }
  FocusNavigator& focus() { return UiSystem::Get().focus(); }
  /// A key pressed for one frame and let go for the next.
  void Press(KeyCode key) {
    Input::SetKey(key, true);
    StepFrames(1);
    Input::SetKey(key, false);
    StepFrames(1);
  }
  FocusScope* Panel(const std::string& name, Transform* parent = nullptr) {
    GameObject* go = ui::CreateStretched(name, parent ? parent : &canvas->transform());
    return go->AddComponent<FocusScope>();
  }
  Button* Add(FocusScope* panel, const std::string& name, glm::vec2 position, glm::vec2 size = {100, 60}) {
    return ui::CreateButton(name, &panel->transform(), name, {0.5f, 0.5f}, position, size, Color::White());
  }
  std::string Focused() {
    Component* c = focus().focused();
    return c ? c->gameObject()->name() : "-";
  }
  Canvas* canvas = nullptr;
};

}  // namespace

// A 3 × 3 grid 200 apart with a wide button under it, one of the grid's cells disabled and one hidden.
TEST_F(FocusTest, ADirectionReachesTheNearestSelectableThatWay) {
  FocusScope* panel = Panel("Grid");
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      Add(panel, std::string(1, static_cast<char>('a' + row)) + std::to_string(col), {200.0f * (col - 1), 200.0f - 150.0f * row});
  Add(panel, "wide", {-150, -250}, {420, 60});
  GameObject::Find("b2")->GetComponent<Button>()->interactable = false;
  GameObject::Find("c0")->SetActive(false);
  StepFrames(1);
  struct Case {
    const char* from;
    FocusDirection direction;
    const char* to;
  };
  using D = FocusDirection;
  const Case cases[] = {
      {"b1", D::Up, "a1"},    {"b1", D::Down, "c1"},   {"b1", D::Left, "b0"},  {"a0", D::Right, "a1"},
      {"a1", D::Right, "a2"}, {"a2", D::Down, "c2"},    // over the disabled cell, straight on in its column
      {"b1", D::Right, "a2"},  // nothing in line: the nearest off the line; equally near, the first made wins
      {"b0", D::Down, "wide"},  // the hidden cell is skipped; the wide button lies under it
      {"c1", D::Down, "wide"}, {"wide", D::Up, "c1"},  // the wide button's middle is under c1's left edge
      {"a0", D::Up, "a0"},     {"a0", D::Left, "a0"},  // nothing that way: the focus stays
      {"c2", D::Right, "c2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    ASSERT_TRUE(focus().SetFocus(GameObject::Find(c.from)->GetComponent<Button>()));
    focus().Move(c.direction);
    EXPECT_EQ(Focused(), c.to);
  }
  EXPECT_FALSE(focus().SetFocus(GameObject::Find("b2")->GetComponent<Button>())) << "a disabled button";
}

// Return presses the focused button the way a tap does, once the focus shows; Escape raises back and the
// game behind the menu does not see it; the mouse hides the focus again.
TEST_F(FocusTest, ReturnPressesAsATapDoesAndEscapeGoesBack) {
  FocusScope* panel = Panel("Menu");
  Button* play = Add(panel, "Play", {0, 60});
  Button* quit = Add(panel, "Quit", {0, -60});
  Toggle* sound = ui::CreateToggle("Sound", &panel->transform(), "Sound", {0.5f, 0.5f}, {300, 0}, false);
  panel->firstSelected = quit;
  int plays = 0, quits = 0, backs = 0;
  play->onClick.AddListener([&] { ++plays; });
  quit->onClick.AddListener([&] { ++quits; });
  panel->onBack.AddListener([&] { ++backs; });
  auto* watcher = GameObject::Create("Game")->AddComponent<KeyWatcher>();
  StepFrames(1);

  EXPECT_FALSE(focus().visible());
  Press(KeyCode::Return);
  EXPECT_TRUE(focus().visible()) << "the first key shows the focus";
  EXPECT_EQ(quits, 0) << "and presses nothing unseen";
  EXPECT_EQ(Focused(), "Quit") << "the panel's default";
  Press(KeyCode::Return);
  EXPECT_EQ(quits, 1);
  Press(KeyCode::UpArrow);
  Press(KeyCode::PadA);
  EXPECT_EQ(plays, 1) << "the pad's A presses as Return does";
  play->interactable = false;
  Press(KeyCode::Return);
  EXPECT_EQ(plays, 1) << "a button made disabled is pressed by neither key nor tap";
  EXPECT_NE(Focused(), "Play") << "and loses the focus";
  focus().SetFocus(sound);
  Press(KeyCode::Return);
  EXPECT_TRUE(sound->isOn());

  Press(KeyCode::Escape);
  Press(KeyCode::PadB);
  EXPECT_EQ(backs, 2);
  EXPECT_EQ(watcher->seen, 0) << "the menu took the presses";

  glm::vec2 somewhere(10, 10);
  Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Move, somewhere});
  StepFrames(1);
  EXPECT_FALSE(focus().visible()) << "the mouse in use hides the focus";
  panel->gameObject()->SetActive(false);
  Press(KeyCode::Escape);
  EXPECT_EQ(backs, 2);
  EXPECT_EQ(watcher->seen, 1) << "with no panel open the game gets the key";
  EXPECT_TRUE(focus().visible()) << "and the focus shows for the next panel";
}

// A focused slider takes left and right (held, they repeat); up and down still move the focus.
TEST_F(FocusTest, ASliderTakesLeftAndRight) {
  FocusScope* panel = Panel("Setup");
  Slider* grip = ui::CreateSlider("Grip", &panel->transform(), {0.5f, 0.5f}, {0, 50}, 300, 0.0f, 2.0f, 1.0f);
  Button* done = Add(panel, "Done", {0, -80});
  int changes = 0;
  grip->onValueChanged.AddListener([&](float) { ++changes; });
  StepFrames(1);
  focus().SetVisible(true);
  ASSERT_EQ(Focused(), "Grip");
  Press(KeyCode::RightArrow);
  EXPECT_FLOAT_EQ(grip->value(), 1.1f);
  Press(KeyCode::StickLeft);
  Press(KeyCode::LeftArrow);
  EXPECT_FLOAT_EQ(grip->value(), 0.9f);
  EXPECT_EQ(changes, 3) << "every step notifies as a drag does";

  Input::SetKey(KeyCode::LeftArrow, true);
  StepSeconds(FocusNavigator::kRepeatDelaySeconds + 4.5 * FocusNavigator::kRepeatSeconds);
  Input::SetKey(KeyCode::LeftArrow, false);
  StepFrames(1);
  EXPECT_NEAR(grip->value(), 0.9f - 0.1f * 6, 1e-4f) << "the press, a repeat after the delay, four more after it";
  for (int i = 0; i < 10; ++i) Press(KeyCode::LeftArrow);
  EXPECT_FLOAT_EQ(grip->value(), 0.0f) << "clamped to its range";

  grip->wholeNumbers = true;
  grip->SetRange(0.0f, 5.0f);
  Press(KeyCode::RightArrow);
  EXPECT_FLOAT_EQ(grip->value(), 1.0f) << "a whole-number slider steps by one";
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "Done");
  EXPECT_FLOAT_EQ(grip->value(), 1.0f);
  (void)done;
}

// A panel that opens takes the focus to its default and gives it back, on the same widget, when it closes;
// while it is open the widgets under it are out of reach.
TEST_F(FocusTest, APanelTakesTheFocusAndGivesItBack) {
  FocusScope* view = Panel("View");
  Add(view, "First", {0, 100});
  Button* reset = Add(view, "Reset", {0, -100});
  FocusScope* dialog = Panel("Dialog", &view->transform());
  Button* yes = Add(dialog, "Yes", {-80, 0});
  Button* no = Add(dialog, "No", {80, 0});
  dialog->firstSelected = no;
  dialog->gameObject()->SetActive(false);
  StepFrames(1);
  focus().SetVisible(true);
  EXPECT_EQ(Focused(), "First");
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "Reset");

  dialog->gameObject()->SetActive(true);
  StepFrames(1);
  EXPECT_EQ(Focused(), "No") << "the dialog's default";
  EXPECT_EQ(focus().activeScope(), dialog);
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "No") << "the view's buttons under the dialog are out of reach";
  Press(KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "Yes");
  EXPECT_FALSE(focus().SetFocus(reset));

  dialog->gameObject()->SetActive(false);
  StepFrames(1);
  EXPECT_EQ(Focused(), "Reset") << "given back where it was";

  // Opened again, the dialog starts from its default, not from where it was left.
  dialog->gameObject()->SetActive(true);
  StepFrames(1);
  EXPECT_EQ(Focused(), "No");
  (void)yes;

  // A panel beside the view (a pause over the game) takes it too, and closing the view under it changes
  // nothing for it.
  FocusScope* pause = Panel("Pause");
  Add(pause, "Resume", {0, 0});
  StepFrames(1);
  EXPECT_EQ(Focused(), "Resume");
  view->gameObject()->SetActive(false);
  StepFrames(1);
  EXPECT_EQ(Focused(), "Resume");
  pause->gameObject()->SetActive(false);
  StepFrames(1);
  EXPECT_EQ(focus().activeScope(), nullptr);
  EXPECT_EQ(Focused(), "-");
}
