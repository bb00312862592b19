#include "hud/HudBuilder.h"

#include "content/ContentSprites.h"
#include "hud/CanvasManager.h"
#include "hud/ConfigSlider.h"
#include "hud/HudFade.h"
#include "hud/LocalizedText.h"
#include "minimap/Minimap.h"
#include "minimap/MinimapBuilder.h"
#include "platform/core/Math.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/TweenAnimation.h"
#include "platform/ui/UiFactory.h"
#include "vehicle/CarSetup.h"

namespace {

// Layout is in canvas units of a 1280×720 design scaled with the screen's height: a wider screen shows
// more width, and everything anchored to a corner or an edge stays there.
constexpr glm::vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kCentre{0.5f, 0.5f}, kBottomLeft{0, 0},
    kBottom{0.5f, 0}, kBottomRight{1, 0};

constexpr Color kPanel{0.05f, 0.07f, 0.11f, 0.78f};
constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color kAccent{0.16f, 0.55f, 0.95f, 0.95f};
constexpr Color kGo{0.18f, 0.68f, 0.33f, 0.95f};
constexpr Color kStop{0.78f, 0.22f, 0.18f, 0.95f};
constexpr Color kQuiet{0.28f, 0.31f, 0.38f, 0.95f};
constexpr Color kGold{1.0f, 0.84f, 0.3f, 1.0f};

// Text sizes: nothing on screen is smaller than kSmall (24 px at 720 lines, 36 at 1080).
constexpr float kSmall = 24.0f, kBody = 30.0f, kTitle = 46.0f, kHuge = 64.0f;

/// A text in its own rectangle.
Text* Label(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
            const std::string& text, float fontSize, Color color = Color::White(), bool bold = true,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
  GameObject* go = ui::CreateRect(name, parent, anchor, position, size);
  auto* t = go->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = fontSize;
  t->color = color;
  t->bold = bold;
  t->alignment = alignment;
  t->shadow = true;
  return t;
}

/// A label that shows a term of the localisation table.
Text* Term(const std::string& name, Transform* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
           const char* term, float fontSize, Color color = Color::White(), bool bold = true) {
  Text* t = Label(name, parent, anchor, position, size, Localization::Get(term), fontSize, color, bold);
  t->gameObject()->AddComponent<LocalizedText>()->term = term;
  return t;
}

Button* TermButton(const std::string& name, Transform* parent, const char* term, glm::vec2 anchor, glm::vec2 position,
                   glm::vec2 size, Color color, float fontSize = kBody) {
  Button* b = ui::CreateButton(name, parent, Localization::Get(term), anchor, position, size, color);
  if (Transform* label = b->transform().Find("Label")) {
    label->gameObject()->AddComponent<LocalizedText>()->term = term;
    if (auto* t = label->gameObject()->GetComponent<Text>()) t->fontSize = fontSize;
  }
  return b;
}

GameObject* View(const std::string& name, Transform* parent, CanvasManager& hud) {
  GameObject* view = ui::CreateStretched(name, parent);
  hud.allViews.emplace_back(view);
  view->SetActive(false);
  return view;
}

/// The view's keyboard and gamepad focus: `first` takes it whenever the view opens.
void Focus(GameObject* view, Component* first) { view->AddComponent<FocusScope>()->firstSelected = first; }

/// A framed panel in the middle of the screen with a title, for the pause, end and workshop views;
/// `lift` raises it from the middle.
Image* Dialog(const std::string& name, Transform* view, glm::vec2 size, const char* titleTerm, Color titleColor,
              float lift = 0.0f) {
  Image* dim = ui::CreatePanel(name + "Dim", view, kCentre, {0, 0}, {0, 0}, kDim, 0);
  dim->rectTransform().SetStretch({0, 0}, {1, 1});
  Image* panel = ui::CreatePanel(name, view, kCentre, {0, lift}, size, kPanel, 24);
  Term(name + "Title", &panel->transform(), kTop, {0, -50}, {size.x - 40, 64}, titleTerm, kTitle, titleColor);
  return panel;
}

/// The damage bar: a slider with no handle whose fill shows the bar sprite of the health left.
void DamageBar(CanvasManager& hud, Transform* view) {
  Image* panel = ui::CreatePanel("DamagePanel", view, kTopLeft, {190, -46}, {350, 64}, kPanel, 18);
  GameObject* sliderGo = ui::CreateRect("currentDamageSlider", &panel->transform(), {0, 0.5f}, {133, 0}, {236, 26});
  Image* back = ui::CreatePanel("Background", &sliderGo->transform(), kCentre, {0, 0}, {0, 0},
                                Color(0.0f, 0.0f, 0.0f, 0.6f), 8);
  back->rectTransform().SetStretch({0, 0}, {1, 1});
  back->raycastTarget = false;
  GameObject* fillArea = ui::CreateStretched("Fill Area", &sliderGo->transform(), {3, 3, 3, 3});
  Image* fill = ui::CreatePanel("currentDamageLineImage", &fillArea->transform(), {0, 0}, {0, 0}, {0, 0},
                                Color::White(), 6);
  fill->sprite = ContentSprites::GreenBar();
  fill->rectTransform().SetStretch({0, 0}, {1, 1});
  fill->raycastTarget = false;
  auto* slider = sliderGo->AddComponent<Slider>();
  slider->interactable = false;
  slider->fillRect = &fill->rectTransform();
  slider->SetRange(0.0f, 1.0f);
  slider->SetValueWithoutNotify(1.0f);
  hud.currentDamageSlider = slider;
  hud.currentDamageLineImage = fill;
  hud.percentOfHpLeftText = Label("percentOfHpLeftText", &panel->transform(), {1, 0.5f}, {-48, 0}, {92, 44},
                                  "100.0%", kSmall);
}

/// The wanted stars in a row beside the clock, one per level; the wanted level shows and hides them. A shown
/// star lights up from the dim colour it is reset to.
void WantedStars(CanvasManager& hud, Transform* view) {
  constexpr int kStars = 5;
  for (int i = 0; i < kStars; ++i) {
    GameObject* go = ui::CreateRect("stars" + std::to_string(i), view, kTop, {132.0f + 46.0f * i, -46}, {42, 42});
    auto* star = go->AddComponent<Image>();
    star->sprite = ContentSprites::Star();
    star->raycastTarget = false;
    star->preserveAspect = true;
    auto* glow = go->AddComponent<TweenAnimation>();
    glow->type = TweenAnimation::Type::Color;
    glow->endColor = Color(1.0f, 0.86f, 0.25f, 1.0f);
    glow->duration = 0.25f;
    hud.stars.emplace_back(star);
  }
}

/// The countdown lights: four lamps in a row, light i shows the first i lamps lit (red, yellow, green).
void Semaphores(CanvasManager& hud, Transform* view) {
  const Color lamps[3] = {Color(1.0f, 0.15f, 0.1f), Color(1.0f, 0.85f, 0.1f), Color(0.15f, 0.95f, 0.3f)};
  constexpr Color kOff{0.2f, 0.2f, 0.22f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    Image* light = ui::CreatePanel("semaphoresList" + std::to_string(i), view, kTop, {0, -128}, {216, 76}, kPanel, 38);
    light->raycastTarget = false;
    for (int lamp = 0; lamp < 3; ++lamp) {
      const bool lit = i == lamp + 1;
      Image* disc = ui::CreatePanel("Lamp" + std::to_string(lamp), &light->transform(), kCentre,
                                    {-68.0f + 68.0f * static_cast<float>(lamp), 0}, {56, 56}, lit ? lamps[lamp] : kOff, 0);
      disc->sprite = Sprites::Circle();
      disc->type = Image::Type::Simple;
      disc->raycastTarget = false;
    }
    light->gameObject()->SetActive(false);
    hud.semaphoresList.emplace_back(light);
  }
}

/// Steering: two arrow buttons or a wheel at the bottom left (as chosen); gas and brake at the bottom right.
void DrivingControls(CanvasManager& hud, Transform* view) {
  auto arrow = [&](const char* name, glm::vec2 position, float value) {
    Image* image = ui::CreatePanel(name, view, kBottomLeft, position, {150, 150}, Color(1, 1, 1, 0.7f), 0);
    image->sprite = Sprites::Arrow();
    image->type = Image::Type::Simple;
    if (value < 0.0f) image->transform().SetLocalRotation(Math::Euler(0.0f, 0.0f, 180.0f));
    auto* control = image->gameObject()->AddComponent<TouchAxisButton>();
    control->axis = "Horizontal";
    control->value = value;
    image->gameObject()->SetActive(false);
    return image->gameObject();
  };
  hud.arrowLeftButton = arrow("arrowLeftButton", {105, 115}, -1.0f);
  hud.arrowRightButton = arrow("arrowRightButton", {275, 115}, 1.0f);
  Image* wheel = ui::CreatePanel("steeringWheel", view, kBottomLeft, {165, 165}, {250, 250}, Color(1, 1, 1, 0.75f), 0);
  wheel->sprite = Sprites::SteeringWheel();
  wheel->type = Image::Type::Simple;
  wheel->gameObject()->AddComponent<SteeringWheel>();
  wheel->gameObject()->SetActive(false);
  hud.steeringWheel = wheel->gameObject();

  struct Pedal {
    const char* name;
    const char* term;
    float value;
    glm::vec2 position, size;
    Color color;
  };
  const Pedal pedals[] = {{"gasPedal", "GAS", 1.0f, {-90, 120}, {124, 176}, Color(0.2f, 0.7f, 0.3f, 0.72f)},
                          {"brakePedal", "BRAKE", -1.0f, {-236, 100}, {124, 136}, Color(0.8f, 0.25f, 0.2f, 0.72f)}};
  for (const Pedal& p : pedals) {
    Image* image = ui::CreatePanel(p.name, view, kBottomRight, p.position, p.size, p.color, 18);
    Term(std::string(p.name) + "Label", &image->transform(), kCentre, {0, 0}, p.size, p.term, kSmall);
    auto* control = image->gameObject()->AddComponent<TouchAxisButton>();
    control->axis = "Vertical";
    control->value = p.value;
  }
}

/// The police patrol's countdown on the right under the buttons, clear of the street ahead where the
/// offender and its arrow are: "OFFENDER" with the seconds left beside it, and a red bar that empties as
/// they run out. The bar's fill grows into view with each offender and shrinks away when it is caught or
/// let go, leaving the empty bar and no seconds while the next one is chosen.
void OffenderPanel(CanvasManager& hud, Transform* view) {
  constexpr Color kOffenderRed{1.0f, 0.42f, 0.36f, 1.0f};
  Image* panel = ui::CreatePanel("parentPlayerPolice", view, kTopRight, {-190, -214}, {340, 84}, kPanel, 18);
  Transform* p = &panel->transform();
  hud.parentPlayerPolice = panel->gameObject();
  Text* title = Term("OffenderTitle", p, kTopLeft, {124, -26}, {208, 36}, "OFFENDER", kSmall, kOffenderRed);
  title->alignment = TextAnchor::MiddleLeft;
  hud.timeLeftPlayerPolice = Label("timeLeftPlayerPolice", p, kTopRight, {-62, -28}, {100, 44}, "", 36, Color::White(), true,
                                   TextAnchor::MiddleRight);
  Image* bar = ui::CreateBar("OffenderTime", p, kBottom, {0, 20}, {304, 18}, kStop.WithAlpha(1), 1.0f);
  bar->gameObject()->SetName("timeLeftForPlayerToDestroyFillImage");
  hud.timeLeftForPlayerToDestroyFillImage = bar;
}

void GameplayView(CanvasManager& hud, Transform* canvas) {
  GameObject* view = View("gameplayView", canvas, hud);
  Transform* v = &view->transform();
  hud.gameplayView = view;

  DamageBar(hud, v);
  hud.configModeButton = TermButton("configModeButton", v, "CAR_SETUP", kTopLeft, {110, -124}, {180, 56}, kQuiet, kSmall);
  hud.configModeButtonObj = hud.configModeButton->gameObject();

  Image* clock = ui::CreatePanel("ClockPanel", v, kTop, {0, -46}, {180, 64}, kPanel, 18);
  hud.timeLeftText = Label("timeLeftText", &clock->transform(), kCentre, {0, 0}, {170, 60}, "00:00", 40);
  Semaphores(hud, v);
  WantedStars(hud, v);

  Image* cash = ui::CreatePanel("CashPanel", v, kTopRight, {-140, -46}, {240, 64}, kPanel, 18);
  Label("CashSign", &cash->transform(), {0, 0.5f}, {34, 0}, {40, 56}, "$", 36, kGold);
  hud.currentCashText = Label("currentCashText", &cash->transform(), {1, 0.5f}, {-100, 0}, {180, 56}, "0", 36, kGold,
                              true, TextAnchor::MiddleRight);
  hud.pauseButton = ui::CreateButton("pauseButton", v, "II", kTopRight, {-60, -124}, {80, 56}, kQuiet);
  if (Transform* label = hud.pauseButton->transform().Find("Label")) label->gameObject()->GetComponent<Text>()->fontSize = kBody;
  hud.changeCameraButton = TermButton("changeCameraButton", v, "CAMERA", kTopRight, {-180, -124}, {140, 56}, kQuiet, kSmall);
  hud.resetButton = TermButton("resetButton", v, "RESET", kTopRight, {-330, -124}, {140, 56}, kQuiet, kSmall);

  hud.middleNotificationText = Label("middleNotificationText", v, {0.5f, 0.68f}, {0, 0}, {1100, 84}, "", 50);
  hud.workShopEnteringTimerText = Label("workShopEnteringTimerText", v, kCentre, {0, -70}, {500, 64}, "", 40);

  Image* speed = ui::CreatePanel("SpeedPanel", v, kBottomRight, {-163, 276}, {250, 84}, kPanel, 18);
  hud.speedText = Label("speedText", &speed->transform(), {0, 0.5f}, {85, 0}, {150, 76}, "0", 48, Color::White(), true,
                        TextAnchor::MiddleRight);
  Term("SpeedUnit", &speed->transform(), {1, 0.5f}, {-46, -6}, {80, 40}, "KMH", kSmall, Color(0.8f, 0.85f, 0.9f, 1.0f));
  DrivingControls(hud, v);
  // The minimap on the left, between the car setup button and the steering wheel.
  hud.minimapObject = BuildMinimap(v, kTopLeft, {126, -282})->gameObject();

  // Widgets the later parts of the game write into: the nitro gauge, the package and the offender timer.
  // A bar is its fill image; the bar's background is the fill's parent, and hiding it hides the gauge.
  Image* nitro = ui::CreateBar("NitroBar", v, kBottomRight, {-163, 338}, {250, 22}, Color(0.4f, 0.7f, 1.0f, 1.0f), 0.0f);
  nitro->gameObject()->SetName("filledNitroImage");
  hud.filledNitroImage = nitro;
  nitro->transform().parent()->gameObject()->SetActive(false);  // shown by the cars that have nitro
  // The package on board, under the clock and clear of the notification line: the parcel, the bar of the
  // worth left (the delivery mode colours it) and that worth in cash.
  Image* delivery = ui::CreatePanel("parentObjectDelivery", v, kTop, {0, -124}, {400, 64}, kPanel, 18);
  hud.parentObjectDelivery = delivery->gameObject();
  auto* parcel = ui::CreateRect("PackageIcon", &delivery->transform(), {0, 0.5f}, {38, 0}, {48, 48})->AddComponent<Image>();
  parcel->sprite = ContentSprites::Package();
  parcel->preserveAspect = true;
  parcel->raycastTarget = false;
  Image* packageBar = ui::CreateBar("PackageHealth", &delivery->transform(), {0, 0.5f}, {190, 0}, {220, 22}, kGo.WithAlpha(1), 1.0f);
  packageBar->gameObject()->SetName("packageHealthFillImage");
  hud.packageHealthFillImage = packageBar;
  hud.packageWorthText = Label("packageWorthText", &delivery->transform(), {1, 0.5f}, {-52, 0}, {96, 52}, "", kBody, kGold,
                               true, TextAnchor::MiddleRight);
  delivery->gameObject()->SetActive(false);
  OffenderPanel(hud, v);
}

void StartingView(CanvasManager& hud, Transform* canvas) {
  GameObject* view = View("startingView", canvas, hud);
  Transform* v = &view->transform();
  hud.startingView = view;
  Image* dim = ui::CreatePanel("StartDim", v, kCentre, {0, 0}, {0, 0}, kDim, 0);
  dim->rectTransform().SetStretch({0, 0}, {1, 1});
  Term("ChooseControlsTitle", v, kTop, {0, -70}, {1100, 64}, "CHOOSE_CONTROLS", kTitle);
  const std::pair<const char*, Ref<GameObject>*> tutorials[] = {
      {"TUTORIAL_FREE_ROAM", &hud.freeRoamTutorial},     {"TUTORIAL_POLICE_RUN", &hud.policeRunTutorial},
      {"TUTORIAL_POLICE_PATROL", &hud.policePatrolTutorial}, {"TUTORIAL_SURVIVAL", &hud.survivalTutorial},
      {"TUTORIAL_DELIVERY", &hud.deliveryTutorial}};
  const char* names[] = {"freeRoamTutorial", "policeRunTutorial", "policePatrolTutorial", "survivalTutorial",
                         "deliveryTutorial"};
  for (int i = 0; i < 5; ++i) {
    Image* panel = ui::CreatePanel(names[i], v, kCentre, {0, 120}, {940, 150}, kPanel, 24);
    Term(std::string(names[i]) + "Text", &panel->transform(), kCentre, {0, 0}, {900, 130}, tutorials[i].first, kBody,
         Color::White(), false);
    panel->gameObject()->SetActive(i == 0);
    *tutorials[i].second = panel->gameObject();
  }
  hud.playSteeringWheelButton =
      TermButton("playSteeringWheelButton", v, "STEERING_WHEEL", kCentre, {-230, -90}, {400, 110}, kAccent);
  hud.playArrowsButton = TermButton("playArrowsButton", v, "ARROWS", kCentre, {230, -90}, {400, 110}, kAccent);
  hud.playButton = TermButton("playButton", v, "PLAY", kBottom, {0, 90}, {320, 96}, kGo, kTitle);
  Focus(view, hud.playButton.get());
  view->SetActive(true);
}

/// How far the pause and end panels sit above the middle: their lower edge stays clear of the banner.
constexpr float kAboveBanner = 110.0f;

void PauseView(CanvasManager& hud, Transform* canvas) {
  GameObject* view = View("pauseView", canvas, hud);
  hud.pauseView = view;
  // The pause and end views show a banner ad 250 high along the bottom of the screen: their panels sit
  // above it, so the ad never covers a button.
  Image* panel = Dialog("PausePanel", &view->transform(), {600, 400}, "PAUSED", Color::White(), kAboveBanner);
  hud.resumeButton = TermButton("resumeButton", &panel->transform(), "RESUME", kCentre, {0, 10}, {420, 96}, kGo);
  hud.returnToMainMenuButton =
      TermButton("returnToMainMenuButton", &panel->transform(), "RETURN_TO_MENU", kCentre, {0, -115}, {420, 96}, kQuiet);
  Focus(view, hud.resumeButton.get());
}

void EndView(CanvasManager& hud, Transform* canvas, bool won) {
  const std::string kind = won ? "Won" : "Lost";
  GameObject* view = View(won ? "gameWonView" : "gameLostView", canvas, hud);
  (won ? hud.gameWonView : hud.gameLostView) = view;
  Image* panel = Dialog(kind + "Panel", &view->transform(), {700, 420}, won ? "YOU_WON" : "WRECKED",
                        won ? Color(0.4f, 1.0f, 0.5f, 1.0f) : Color(1.0f, 0.4f, 0.35f, 1.0f), kAboveBanner);
  Transform* p = &panel->transform();
  Term(kind + "CashLabel", p, kCentre, {0, 70}, {600, 44}, "CASH_EARNED", kBody, Color(0.8f, 0.85f, 0.9f, 1.0f), false);
  Text* cash = Label(won ? "cashEarnedOnWon" : "cashEarnedOnLost", p, kCentre, {0, 5}, {600, 84}, "$0", kHuge, kGold);
  (won ? hud.cashEarnedOnWon : hud.cashEarnedOnLost) = cash;
  Button* restart = TermButton(won ? "restartGameWonButton" : "restartGameLostButton", p, "RESTART", kBottom,
                               {-160, 80}, {290, 90}, kGo);
  Button* menu = TermButton(won ? "returnToMainMenuGameWonButton" : "returnToMainMenuGameLostButton", p,
                            "RETURN_TO_MENU", kBottom, {160, 80}, {290, 90}, kQuiet);
  (won ? hud.restartGameWonButton : hud.restartGameLostButton) = restart;
  (won ? hud.returnToMainMenuGameWonButton : hud.returnToMainMenuGameLostButton) = menu;
  Focus(view, restart);
}

void CutSceneView(CanvasManager& hud, Transform* canvas) {
  GameObject* view = View("cutSceneView", canvas, hud);
  hud.cutSceneView = view;
  // Letterbox bars: the end of a game plays like a film.
  for (const auto& [name, anchor] : {std::pair{"LetterboxTop", kTop}, std::pair{"LetterboxBottom", kBottom}}) {
    Image* bar = ui::CreatePanel(name, &view->transform(), anchor, {0, 0}, {0, 70}, Color::Black(), 0);
    bar->rectTransform().anchorMin = {0, anchor.y};
    bar->rectTransform().anchorMax = {1, anchor.y};
    bar->rectTransform().pivot = {0.5f, anchor.y};
    bar->rectTransform().sizeDelta = {0, 70};
    bar->raycastTarget = false;
  }
}

void WorkshopView(CanvasManager& hud, Transform* canvas) {
  GameObject* view = View("workshopView", canvas, hud);
  hud.workshopView = view;
  Image* panel = Dialog("WorkshopPanel", &view->transform(), {720, 520}, "WORKSHOP", Color::White());
  Transform* p = &panel->transform();
  hud.workshopPriceText = Label("workshopPriceText", p, kCentre, {0, 95}, {620, 48}, "", kBody, kGold);
  hud.currentSessionCashWorkshopText = Label("currentSessionCashWorkshopText", p, kCentre, {0, 45}, {620, 44}, "", kBody);
  hud.repairButtonWorkshop = TermButton("repairButtonWorkshop", p, "REPAIR", kCentre, {0, -40}, {420, 90}, kGo);
  hud.resumeButtonWorkshop = TermButton("resumeButtonWorkshop", p, "RESUME", kBottom, {-160, 70}, {290, 84}, kAccent);
  hud.returnToMainMenuButtonWorkshop =
      TermButton("returnToMainMenuButtonWorkshop", p, "RETURN_TO_MENU", kBottom, {160, 70}, {290, 84}, kQuiet);
  // Resuming spends nothing: a stray press on arrival never pays for a repair.
  Focus(view, hud.resumeButtonWorkshop.get());
}

/// The car setup: one row per handling value (its name, its slider, its value), the way back to the game
/// and the reset with its confirmation dialog over the panel.
void ConfigModeView(CanvasManager& hud, Transform* canvas) {
  GameObject* view = View("configModeView", canvas, hud);
  hud.configModeView = view;
  Image* panel = Dialog("ConfigPanel", &view->transform(), {900, 640}, "CAR_SETUP", Color::White());
  Transform* p = &panel->transform();
  struct Row {
    ConfigType type;
    const char* name;
    const char* term;
  };
  const Row rows[] = {{ConfigType::TireFriction, "TireFriction", "TIRE_FRICTION"},
                      {ConfigType::DriveBalance, "DriveBalance", "DRIVE_BALANCE"},
                      {ConfigType::TractionControl, "TractionControl", "TRACTION_CONTROL"},
                      {ConfigType::Nitro, "Nitro", "NITRO"},
                      {ConfigType::SteeringLimit, "SteeringLimit", "STEERING_LIMIT"},
                      {ConfigType::SteeringAssist, "SteeringAssist", "STEERING_ASSIST"}};
  float y = 180.0f;
  for (const Row& row : rows) {
    const std::string name = row.name;
    GameObject* line = ui::CreateRect(name + "Row", p, kCentre, {0, y}, {840, 60});
    Term(name + "Label", &line->transform(), kCentre, {-260, 0}, {300, 60}, row.term, kSmall);
    const CarSetup::Range range = CarSetup::RangeOf(row.type);
    Slider* slider = ui::CreateSlider(name + "Slider", &line->transform(), kCentre, {80, 0}, 340, range.min, range.max,
                                      range.min);
    Text* value = Label(name + "Value", &line->transform(), kCentre, {340, 0}, {120, 50}, "0.00", kBody, kGold);
    auto* config = line->AddComponent<ConfigSlider>();
    config->type = row.type;
    config->mySlider = slider;
    config->currentSliderValue = value;
    Ref<ConfigSlider> ref(config);
    slider->onValueChanged.AddListener([ref](float) {
      if (ref) ref->OnConfigSliderValueChange();
    });
    config->UpdateText();
    hud.configSliders.emplace_back(config);
    y -= 66.0f;
  }
  hud.resetToDefaultButton = TermButton("resetToDefaultButton", p, "RESET_SETUP", kBottom, {-200, 70}, {340, 84}, kStop);
  hud.returnToGamePlayButton = TermButton("returnToGamePlayButton", p, "RESUME", kBottom, {200, 70}, {340, 84}, kGo);

  // The reset dialog covers the whole view, so nothing under it takes a tap while it asks.
  Image* dialog = ui::CreatePanel("resetDialog", &view->transform(), kCentre, {0, 0}, {0, 0}, kDim, 0);
  dialog->rectTransform().SetStretch({0, 0}, {1, 1});
  hud.resetDialog = dialog;
  Image* ask =
      ui::CreatePanel("ResetDialogPanel", &dialog->transform(), kCentre, {0, 0}, {640, 320}, kPanel.WithAlpha(0.96f), 24);
  Term("ResetDialogQuestion", &ask->transform(), kTop, {0, -80}, {600, 100}, "RESET_SETUP_QUESTION", kBody,
       Color::White(), false);
  hud.resetConfirm = TermButton("resetConfirm", &ask->transform(), "YES", kBottom, {-140, 70}, {240, 84}, kStop);
  hud.resetDeny = TermButton("resetDeny", &ask->transform(), "NO", kBottom, {140, 70}, {240, 84}, kQuiet);
  Focus(view, nullptr);  // the first slider
  Focus(dialog->gameObject(), hud.resetDeny.get());  // asked to reset, the answer that loses nothing
  dialog->gameObject()->SetActive(false);
}

GameObject* Fade(const std::string& name, Transform* canvas, float from, float to, float seconds, bool deactivate) {
  Image* black = ui::CreatePanel(name, canvas, kCentre, {0, 0}, {0, 0}, Color(0, 0, 0, from), 0);
  black->rectTransform().SetStretch({0, 0}, {1, 1});
  // The fade-out takes every tap while the scene is being left.
  black->raycastTarget = !deactivate;
  auto* fade = black->gameObject()->AddComponent<HudFade>();
  fade->fromAlpha = from;
  fade->toAlpha = to;
  fade->seconds = seconds;
  fade->deactivateWhenDone = deactivate;
  black->gameObject()->SetActive(false);
  return black->gameObject();
}

}  // namespace

CanvasManager* BuildHud(const HudOptions& options) {
  Localization::EnsureLoaded();
  Canvas* canvas = ui::CreateCanvas("HUD", options.sortingOrder);
  canvas->referenceResolution = {1280.0f, 720.0f};
  canvas->matchWidthOrHeight = 1.0f;
  auto* hud = canvas->gameObject()->AddComponent<CanvasManager>();
  Transform* root = &canvas->transform();
  // Drawn in this order: the game's views first, the dialogs over them, the fades over everything.
  GameplayView(*hud, root);
  StartingView(*hud, root);
  CutSceneView(*hud, root);
  PauseView(*hud, root);
  EndView(*hud, root, true);
  EndView(*hud, root, false);
  WorkshopView(*hud, root);
  ConfigModeView(*hud, root);
  hud->fadeIn = Fade("fadeIn", root, 1.0f, 0.0f, 0.6f, true);
  hud->fadeOut = Fade("fadeOut", root, 0.0f, 1.0f, 0.8f, false);
  return hud;
}
