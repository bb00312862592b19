// Widgets, layout and pointer routing, headless: what a player's taps and a phone's aspect ratio do.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "platform/graphics/Graphics.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace {

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(1280, 720);
    Input::Reset();
    Pointers::Reset();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Screen::SetSize(1280, 720);
    Input::Reset();
  }
  /// A tap at a screen point (y up), delivered at the next frame's input step.
  void Tap(glm::vec2 p) {
    Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Down, p});
    Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Up, p});
    StepFrames(1);
  }
  static glm::vec2 CenterOf(GameObject* go) {
    glm::vec2 p(0.0f);
    EXPECT_TRUE(UiSystem::ScreenCenterOf(*go, p));
    return p;
  }
};

}  // namespace

TEST_F(UiTest, AnchoredRectanglesFitSixteenByNineAndFourByThree) {
  Canvas* canvas = ui::CreateCanvas("Canvas");
  canvas->matchWidthOrHeight = 1.0f;  // scale with the height: the width shows more or less
  GameObject* corner = ui::CreateRect("Corner", &canvas->transform(), {1, 1}, {-60, -40}, {100, 60});
  GameObject* bar = ui::CreateStretched("Bar", &canvas->transform(), {20, 0, 20, 0});
  bar->GetComponent<RectTransform>()->anchorMin = {0, 0};
  bar->GetComponent<RectTransform>()->anchorMax = {1, 0};
  bar->GetComponent<RectTransform>()->sizeDelta = {-40, 50};
  struct Case {
    int width, height;
    glm::vec2 cornerCentre;  // screen pixels, y up
    float barWidth;          // canvas units
  };
  const Case cases[] = {
      {1280, 720, {1280 - 60, 720 - 40}, 1280 - 40},
      {960, 720, {960 - 60, 720 - 40}, 960 - 40},   // 4:3 at the reference height
      {1920, 1080, {1920 - 90, 1080 - 60}, 1280 - 40},  // scaled by 1.5, same layout
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Screen::SetSize(c.width, c.height);
    UiSystem::Get().Layout();
    glm::vec2 p = CenterOf(corner);
    EXPECT_NEAR(p.x, c.cornerCentre.x, 0.01f);
    EXPECT_NEAR(p.y, c.cornerCentre.y, 0.01f);
    EXPECT_NEAR(corner->GetComponent<RectTransform>()->size().x, 100.0f, 1e-4f) << "a pinned widget keeps its size";
    EXPECT_NEAR(bar->GetComponent<RectTransform>()->size().x, c.barWidth, 0.01f);
  }
}

TEST_F(UiTest, LocalPositionWrittenByCodeMovesTheWidget) {
  // Minimap blips are placed by writing their local position on the panel.
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Image* panel = ui::CreatePanel("Panel", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {200, 200}, Color::Black());
  Image* blip = ui::CreatePanel("Blip", &panel->transform(), {0.5f, 0.5f}, {0, 0}, {10, 10}, Color::Red());
  UiSystem::Get().Layout();
  blip->transform().SetLocalPosition({40, -30, 0});
  UiSystem::Get().Layout();
  glm::vec2 p = CenterOf(blip->gameObject());
  EXPECT_NEAR(p.x, 640 + 40, 0.01f);
  EXPECT_NEAR(p.y, 360 - 30, 0.01f);
}

TEST_F(UiTest, RemovingListenersBeforeBindingKeepsOneHandler) {
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Button* b = ui::CreateButton("Play", &canvas->transform(), "PLAY", {0.5f, 0.5f}, {0, 0}, {200, 60}, Color::Blue());
  int calls = 0;
  auto bind = [&] {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([&] { ++calls; });
  };
  bind();
  bind();  // a view initialised twice
  StepFrames(1);
  Tap({640, 360});
  EXPECT_EQ(calls, 1);
  b->onClick.AddListener([&] { calls += 10; });  // without removing first, the handlers add up
  Tap({640, 360});
  EXPECT_EQ(calls, 12);
}

TEST_F(UiTest, ClicksNeedPressAndReleaseOnTheButtonAndRespectInteractableAndGroups) {
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Button* b = ui::CreateButton("Button", &canvas->transform(), "GO", {0.5f, 0.5f}, {0, 0}, {200, 60}, Color::Blue());
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  StepFrames(1);
  Tap({640, 360});
  EXPECT_EQ(clicks, 1);
  Tap({640, 500});  // outside
  EXPECT_EQ(clicks, 1);
  // pressed on it, released elsewhere: no click
  Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Down, {640, 360}});
  Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Up, {900, 100}});
  StepFrames(1);
  EXPECT_EQ(clicks, 1);
  b->interactable = false;
  Tap({640, 360});
  EXPECT_EQ(clicks, 1);
  b->interactable = true;
  b->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap({640, 360});
  EXPECT_EQ(clicks, 1);
  // a panel drawn on top takes the tap
  b->GetComponent<CanvasGroup>()->blocksRaycasts = true;
  ui::CreatePanel("Cover", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {400, 400}, Color(0, 0, 0, 0.5f));
  Tap({640, 360});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, HeadlessFramesBuildNoCanvasYetClicksFindWidgetsWhereCodeMovedThem) {
  // Headless, nothing draws the canvases, so frames do not build them; whatever asks where a widget is
  // (a press, a raycast, a script looking a widget up by name) must still see where code last put it.
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Button* b = ui::CreateButton("Button", &canvas->transform(), "GO", {0.5f, 0.5f}, {0, 0}, {200, 60}, Color::Blue());
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  StepFrames(3);
  struct Case {
    glm::vec3 local;   // where code moves the button, canvas units from the centre
    glm::vec2 tap;     // screen pixels, y up
  };
  const Case cases[] = {{{300, 200, 0}, {940, 560}}, {{-400, -100, 0}, {240, 260}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tap.x);
    b->transform().SetLocalPosition(c.local);
    StepFrames(1);
    EXPECT_EQ(UiSystem::Get().Raycast(c.tap), b->targetGraphic.get()) << "a raycast finds it where it went";
    glm::vec2 centre = CenterOf(b->gameObject());
    EXPECT_NEAR(centre.x, c.tap.x, 0.01f);
    EXPECT_NEAR(centre.y, c.tap.y, 0.01f);
    const int before = clicks;
    Tap(c.tap);
    EXPECT_EQ(clicks, before + 1);
    Tap({640, 360});  // where it was first: empty now
    EXPECT_EQ(clicks, before + 1);
  }
}

TEST_F(UiTest, SliderRaisesChangeEventsClampedToItsRange) {
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Slider* s = ui::CreateSlider("Friction", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, 400, 0.0f, 4.0f, 1.0f);
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s->SetValue(2.5f);
  s->SetValue(2.5f);  // unchanged: no event
  s->SetValue(9.0f);  // clamped
  s->SetValue(std::numeric_limits<float>::quiet_NaN());
  s->SetValueWithoutNotify(1.0f);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FLOAT_EQ(seen[0], 2.5f);
  EXPECT_FLOAT_EQ(seen[1], 4.0f);
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  // dragging: 150 of the 400-wide track is 0.375 of the range
  StepFrames(1);
  Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Down, {640 - 50, 360}});
  Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Move, {640 + 200, 360}});
  Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Up, {640 + 200, 360}});
  StepFrames(1);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NEAR(seen[2], 1.5f, 1e-4f);
  EXPECT_NEAR(seen[3], 4.0f, 1e-4f) << "dragged past the end";
  s->wholeNumbers = true;
  s->SetValue(2.4f);
  EXPECT_FLOAT_EQ(s->value(), 2.0f);
}

TEST_F(UiTest, ToggleFlipsOnTapAndShowsItsCheckmark) {
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Toggle* t = ui::CreateToggle("Quality", &canvas->transform(), "High", {0.5f, 0.5f}, {0, 0}, false);
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  StepFrames(1);
  EXPECT_FALSE(t->checkmark->activeSelf());
  Tap(CenterOf(t->gameObject()));
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(t->checkmark->activeSelf());
  t->SetIsOn(true);  // no change, no event
  Tap(CenterOf(t->gameObject()));
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(UiTest, FillAmountShapesTheFilledImage) {
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Image* fill = ui::CreateBar("Nitro", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {206, 30}, Color::Cyan(), 1.0f);
  UiSystem::Get().Layout();
  const UiRect rect = fill->rectTransform().rect();  // 200 x 24 inside the bar's border
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
    float expectMinX, expectMaxX;
  };
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, 0.25f, rect.min.x, rect.min.x + 50},
      {Image::FillMethod::Horizontal, 1, 0.25f, rect.max.x - 50, rect.max.x},
      {Image::FillMethod::Horizontal, 0, 1.0f, rect.min.x, rect.max.x},
      {Image::FillMethod::Horizontal, 0, 7.0f, rect.min.x, rect.max.x},  // clamped to full
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    fill->fillMethod = c.method;
    fill->fillOrigin = c.origin;
    fill->SetFillAmount(c.amount);
    UiGeometry g;
    fill->Populate(rect, Color::White(), g);
    ASSERT_EQ(g.vertices.size(), 4u);
    float lo = 1e9f, hi = -1e9f;
    for (auto& v : g.vertices) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
    }
    EXPECT_NEAR(lo, c.expectMinX, 1e-3f);
    EXPECT_NEAR(hi, c.expectMaxX, 1e-3f);
  }
  fill->SetFillAmount(0.0f);
  UiGeometry empty;
  fill->Populate(rect, Color::White(), empty);
  EXPECT_TRUE(empty.vertices.empty());
  fill->SetFillAmount(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f) << "non-finite values are ignored";
  // radial: half a turn covers half the area
  fill->fillMethod = Image::FillMethod::Radial360;
  fill->SetFillAmount(0.5f);
  UiGeometry radial;
  fill->Populate(rect, Color::White(), radial);
  float area = 0.0f;
  for (size_t i = 0; i + 2 < radial.indices.size(); i += 3) {
    glm::vec2 a = radial.vertices[radial.indices[i]].position, b = radial.vertices[radial.indices[i + 1]].position,
              c = radial.vertices[radial.indices[i + 2]].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
  }
  EXPECT_NEAR(area, rect.size().x * rect.size().y * 0.5f, 1.0f);
}

TEST_F(UiTest, RoundMaskLetsOnlyTheCircleTakeTaps) {
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Image* map = ui::CreatePanel("Map", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {200, 200}, Color::White());
  map->gameObject()->AddComponent<Mask>()->shape = Mask::Shape::Circle;
  Button* inside = ui::CreateButton("Inside", &map->transform(), "", {0.5f, 0.5f}, {0, 0}, {200, 200}, Color::Red());
  int clicks = 0;
  inside->onClick.AddListener([&] { ++clicks; });
  StepFrames(1);
  Tap({640, 360});
  Tap({640 + 95, 360 + 95});  // a corner of the square, outside the circle
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TouchOnTheSteeringWheelMovesTheHorizontalAxis) {
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Image* wheelImage = ui::CreatePanel("Wheel", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {200, 200}, Color::White());
  auto* wheel = wheelImage->gameObject()->AddComponent<SteeringWheel>();
  wheel->maxAngle = 180.0f;
  StepFrames(1);
  const glm::vec2 centre(640, 360);
  // a finger on the top of the wheel drags a quarter turn clockwise, to the right side
  Pointers::Feed({3, PointerEvent::Phase::Down, centre + glm::vec2(0, 80)});
  Pointers::Feed({3, PointerEvent::Phase::Move, centre + glm::vec2(57, 57)});
  Pointers::Feed({3, PointerEvent::Phase::Move, centre + glm::vec2(80, 0)});
  StepFrames(1);
  EXPECT_NEAR(wheel->angle(), 90.0f, 0.5f);
  EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), 0.5f, 0.01f);
  // further round past the bottom, then on: clamped at full lock
  Pointers::Feed({3, PointerEvent::Phase::Move, centre + glm::vec2(0, -80)});
  Pointers::Feed({3, PointerEvent::Phase::Move, centre + glm::vec2(-80, 0)});
  Pointers::Feed({3, PointerEvent::Phase::Move, centre + glm::vec2(0, 80)});
  StepFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  // let go: it springs back to the middle
  Pointers::Feed({3, PointerEvent::Phase::Up, centre + glm::vec2(0, 80)});
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(wheel->angle(), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(UiTest, HeldPedalsAndArrowsAddUpOnTheirAxes) {
  Canvas* canvas = ui::CreateCanvas("Canvas");
  auto button = [&](const char* name, glm::vec2 pos, const char* axis, float value) {
    Image* img = ui::CreatePanel(name, &canvas->transform(), {0.5f, 0.5f}, pos, {100, 100}, Color::White());
    auto* b = img->gameObject()->AddComponent<TouchAxisButton>();
    b->axis = axis;
    b->value = value;
    return b;
  };
  button("Gas", {300, 0}, "Vertical", 1.0f);
  button("Brake", {150, 0}, "Vertical", -1.0f);
  button("Left", {-300, 0}, "Horizontal", -1.0f);
  StepFrames(1);
  Pointers::Feed({1, PointerEvent::Phase::Down, {640 + 300, 360}});
  Pointers::Feed({2, PointerEvent::Phase::Down, {640 - 300, 360}});
  StepFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  Pointers::Feed({3, PointerEvent::Phase::Down, {640 + 150, 360}});  // brake with gas held
  StepFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
  Pointers::Feed({1, PointerEvent::Phase::Up, {640 + 300, 360}});
  Pointers::Feed({2, PointerEvent::Phase::Up, {640 - 300, 360}});
  StepFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  // the controls switched off (the HUD hides them) let go of their axis
  canvas->gameObject()->SetActive(false);
  StepFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

TEST(FontTest, TheAtlasHoldsLatinGreekAndCyrillicInBoldAndRegular) {
  for (bool bold : {false, true}) {
    std::shared_ptr<Font> shared = Font::Default(bold);
    if (!shared) GTEST_SKIP() << "no DejaVu font installed";
    // A font of its own, so the glyphs other tests baked do not count.
    std::shared_ptr<Font> font = Font::Load(shared->path());
    ASSERT_NE(font, nullptr);
    std::vector<uint32_t> letters;
    for (uint32_t c = 0x21; c < 0x7f; ++c) letters.push_back(c);
    for (uint32_t c = 0xc0; c <= 0xff; ++c) letters.push_back(c);   // Latin-1 letters
    for (uint32_t c = 0x391; c <= 0x3a9; ++c) letters.push_back(c);  // Greek capitals
    for (uint32_t c = 0x3b1; c <= 0x3c9; ++c) letters.push_back(c);  // and small letters
    for (uint32_t c = 0x410; c <= 0x44f; ++c) letters.push_back(c);  // Cyrillic
    for (uint32_t c : letters) {
      if (c == 0x3a2) continue;  // no letter there
      const Font::Glyph& g = font->GetGlyph(c);
      ASSERT_TRUE(g.visible) << "U+" << std::hex << c << (bold ? " bold" : "");
      EXPECT_GE(g.v0, 0.0f);
      EXPECT_LE(g.v1, 1.0f);
      EXPECT_LT(g.u0, g.u1);
    }
  }
}
