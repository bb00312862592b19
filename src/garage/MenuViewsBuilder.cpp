/*
 * Builds the menu's views in code: a builder creates the view's object under viewsRoot, adds its
 * component, creates the controls, hands them to the component and attaches the keyboard and pad
 * focus. What a button does is mostly left to the component's own Init; the quit dialog's back and
 * the back button of a view still to come are bound here. The nextView and previousView links are
 * not set here. The mode cards come from ModeManager's settings, so that manager must exist before
 * the mode selection is built, or the row stays empty.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "content/ContentSprites.h"
#include "data/ModeManager.h"
#include "data/RecordFields.h"
#include "garage/GarageStyle.h"
#include "garage/LevelSelectionView.h"
#include "garage/MainMenuManager.h"
#include "garage/MainMenuView.h"
#include "garage/MenuViewBuilders.h"
#include "garage/ModeButton.h"
#include "garage/ModeSelectionView.h"
#include "garage/SettingsView.h"
#include "hud/LocalizedText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"

using namespace garage;

namespace {

const glm::vec2 kCentre{0.5f, 0.5f};
const glm::vec2 kLeftMiddle{0.0f, 0.5f};
const Color kDim(0.0f, 0.0f, 0.0f, 0.6f);

/// The term naming a mode on its button ("MODE_FREE_ROAM").
std::string ModeTerm(GameMode mode) {
  switch (mode) {
    case GameMode::FreeRoam: return "MODE_FREE_ROAM";
    case GameMode::PoliceRun: return "MODE_POLICE_RUN";
    case GameMode::Survival: return "MODE_SURVIVAL";
    case GameMode::Delivery: return "MODE_DELIVERY";
    case GameMode::PlayerPolice: return "MODE_PLAYER_POLICE";
    case GameMode::CrazyTaxi: return "MODE_CRAZY_TAXI";
  }
  // A value that matches no case gets free roam's term, so the label still has a term to show.
  return "MODE_FREE_ROAM";
}

/// The term under a mode's name that says what the player does in it.
std::string ModeHintTerm(GameMode mode) { return ModeTerm(mode) + "_TEXT"; }

// The dialog is a dimming panel with the question's box on it. Both hang under the view, so hiding
// the view hides them, and quitDialog refers to the dimming panel, so one SetActive shows or hides
// the lot.
void BuildQuitDialog(MainMenuView& view) {
  Image* dim = ui::CreatePanel("Quit Dialog", &view.transform(), kCentre, {0, 0}, {0, 0}, kDim, 0);
  dim->rectTransform().SetStretch({0, 0}, {1, 1});  // nothing under it takes a tap while it asks
  Image* ask = ui::CreatePanel("Quit Dialog Panel", &dim->transform(), kCentre, {0, 0}, {560, 280}, kPanel.WithAlpha(0.97f), 24);
  CreateTermText("Quit Question", ask->transform(), "QUIT_QUESTION", 34, Color::White())
      ->rectTransform()
      .SetAnchor({0.5f, 1.0f}, {0, -80}, {520, 100});
  view.quitYesButton = CreateTermButton("Quit Yes Button", ask->transform(), "YES", {0.5f, 0.0f}, {-130, 66}, {220, 80}, kWarn);
  view.quitNoButton = CreateTermButton("Quit No Button", ask->transform(), "NO", {0.5f, 0.0f}, {130, 66}, {220, 80}, kBack);
  // Asked to quit, the answer that loses nothing comes first; back again answers no.
  auto* scope = dim->gameObject()->AddComponent<FocusScope>();
  scope->firstSelected = view.quitNoButton.get();
  // The dialog has a scope of its own, apart from the one AddViewFocus gives the view, so that
  // back can mean no here instead of asking again.
  scope->onBack.AddListener([v = Ref<MainMenuView>(&view)] {
    if (v) v->OnQuitDenied();
  });
  view.quitDialog = dim->gameObject();
  dim->gameObject()->SetActive(false);
}

}  // namespace

MainViewParts BuildMainMenuView(Transform& viewsRoot) {
  GameObject* go = CreateView("Main Menu View", viewsRoot, "GAME_TITLE");
  auto* view = go->AddComponent<MainMenuView>();
  Transform& t = go->transform();
  // MainMenuManager, not the view, has the fields for these extra objects, so they go back to the
  // caller to be assigned.
  MainViewParts parts;
  parts.view = view;

  // The buttons stand on the left; the car on its turntable fills the right of the screen.
  parts.suggestAModeObj = CreateTermText("Suggest A Mode", t, "SUGGEST_A_MODE", 24, kYellow)->gameObject();
  parts.suggestAModeObj->GetComponent<Text>()->rectTransform().SetAnchor(kLeftMiddle, {210, 195}, {380, 40});
  view->nextButton = CreateTermButton("Play Button", t, "PLAY", kLeftMiddle, {210, 120}, {340, 100}, kNext);
  // From here down the rows are 90 apart (10, -80, -170, -260) and the buttons 76 high, which
  // leaves gaps of 14. The two hidden buttons come last, so they leave no hole in the column.
  view->settingsViewButton = CreateTermButton("Settings Button", t, "SETTINGS", kLeftMiddle, {210, 10}, {340, 76}, kAction);
  view->quitButton = CreateTermButton("Quit Button", t, "QUIT", kLeftMiddle, {210, -80}, {340, 76}, kWarn);
  // Until the daily rewards and the achievements are in the game their buttons stay hidden.
  view->dailyRewardsButton =
      CreateTermButton("Daily Rewards Button", t, "DAILY_REWARDS", kLeftMiddle, {210, -170}, {340, 76}, kAction);
  view->dailyRewardsButton->gameObject()->SetActive(false);
  parts.achievementsButton =
      CreateTermButton("Achievements Button", t, "ACHIEVEMENTS", kLeftMiddle, {210, -260}, {340, 76}, kAction);
  parts.achievementsButton->gameObject()->SetActive(false);
  // Where the cross-promotion banner goes once the game fetches one.
  parts.xPromoObj = ui::CreateRect("XPromo Banner", &t, {1.0f, 0.0f}, {-200, 200}, {320, 120});
  parts.xPromoObj->SetActive(false);

  BuildQuitDialog(*view);
  // The main view gets no backButton, so back from keys or pad ends in its OnBackButtonClick,
  // which asks whether to quit.
  AddViewFocus(*view, view->nextButton.get());
  return parts;
}

SettingsView* BuildSettingsView(Transform& viewsRoot, Toggle*& qualityToggle) {
  GameObject* go = CreateView("Settings View", viewsRoot, "SETTINGS");
  auto* view = go->AddComponent<SettingsView>();
  Transform& t = go->transform();
  const int count = static_cast<int>(Localization::Languages().size());
  // Two languages share a row, so the count is rounded up: 5 languages take (5 + 1) / 2 = 3 rows,
  // which is 228 units, and the panel becomes 190 + 228 = 418 high.
  const float rowsHeight = 76.0f * static_cast<float>((count + 1) / 2);
  Image* panel = ui::CreatePanel("Settings Panel", &t, kLeftMiddle, {300, -10}, {520, 190.0f + rowsHeight}, kPanel, 22);
  Transform& p = panel->transform();
  CreateTermText("Language Label", p, "LANGUAGE", 26, kLabel)->rectTransform().SetAnchor({0.5f, 1.0f}, {0, -40}, {460, 40});
  const std::vector<std::string>& languages = Localization::Languages();
  for (int i = 0; i < count; ++i) {
    // i % 2 picks the column and i / 2 the row: the fourth language, i = 3, lands at x = 118 and y
    // = -100 - 76 = -176.
    const std::string& language = languages[static_cast<size_t>(i)];
    // Two columns; each language is named in itself, whatever the language shown.
    const glm::vec2 at{i % 2 == 0 ? -118.0f : 118.0f, -100.0f - 76.0f * static_cast<float>(i / 2)};
    std::string term = "LANGUAGE_" + language;
    // Terms are in capitals, so a language listed as "German" looks up "LANGUAGE_GERMAN". The cast
    // to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : term) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A language without a term of its own still gets a button, labelled with its plain name from
    // the list.
    Button* button = Localization::HasTerm(term)
                         ? CreateTermButton("Language Button " + language, p, term, {0.5f, 1.0f}, at, {220, 64}, kAction)
                         : ui::CreateButton("Language Button " + language, &p, language, {0.5f, 1.0f}, at, {220, 64}, kAction);
    view->languageButtons.push_back({button, language});
  }
  Toggle* toggle = ui::CreateToggle("Quality Toggle", &p, "", {0.5f, 0.0f}, {-40, 50}, false);
  // The label is found by its child name; if no child is called "Label", the toggle is kept
  // without the term.
  if (Transform* label = toggle->transform().Find("Label")) label->gameObject()->AddComponent<LocalizedText>()->term = "HIGH_GRAPHICS";
  // The toggle leaves through the reference parameter, because it is MainMenuManager that has a
  // field for it and handles its changes.
  qualityToggle = toggle;
  view->backButton = CreateBackButton(t);
  AddViewFocus(*view, view->languageButtons.empty() ? nullptr : view->languageButtons.front().button.get());
  return view;
}

ModeSelectionView* BuildModeSelectionView(Transform& viewsRoot, std::vector<Ref<ModeButton>>& modeButtons) {
  GameObject* go = CreateView("Mode Selection View", viewsRoot, "CHOOSE_MODE");
  auto* view = go->AddComponent<ModeSelectionView>();
  Transform& t = go->transform();
  // Each enabled mode is taken once: a second settings entry for the same mode is passed over, so
  // no mode gets two cards.
  std::vector<GameMode> offered;
  if (const ModeManager* modes = ModeManager::Instance())
    for (const ModeSettings& settings : modes->modeSettings)
      if (settings.isEnabled && std::find(offered.begin(), offered.end(), settings.gameMode) == offered.end())
        offered.push_back(settings.gameMode);

  // A row of cards along the bottom, under the car.
  constexpr float kCardWidth = 214.0f, kCardHeight = 170.0f, kGap = 16.0f;
  // n cards have n - 1 gaps, hence the one gap taken off. Three modes make a row of 3 * 230 - 16 =
  // 674, and the cards sit at x = -337 + 107 = -230, then 0 and 230, centred on the screen. With
  // no modes the width is meaningless, but the loop below does not run.
  const float rowWidth = static_cast<float>(offered.size()) * (kCardWidth + kGap) - kGap;
  float x = -rowWidth / 2.0f + kCardWidth / 2.0f;
  Button* first = nullptr;
  for (GameMode mode : offered) {
    const std::string name = EnumToName(mode);
    // The button is 8 units smaller each way than the outline it sits in, and the rim left over is
    // what ModeButton tints to mark the chosen mode.
    Image* outline = ui::CreatePanel("Mode Outline " + name, &t, {0.5f, 0.0f}, {x, 215}, {kCardWidth, kCardHeight},
                                     Color::White(), 18);
    Button* button = CreateTermButton("Mode Button " + name, outline->transform(), ModeTerm(mode), kCentre, {0, 0},
                                      {kCardWidth - 8, kCardHeight - 8}, kPanel.WithAlpha(1.0f));
    // The button's own label moves to the top of the card to make room for the hint under it.
    if (Transform* label = button->transform().Find("Label")) {
      auto& rect = label->gameObject()->GetComponent<Text>()->rectTransform();
      rect.SetAnchor({0.5f, 1.0f}, {0, -42}, {kCardWidth - 20, 44});
      label->gameObject()->GetComponent<Text>()->fontSize = 26;
    }
    Text* hint = CreateTermText("Mode Text " + name, button->transform(), ModeHintTerm(mode), 17, kLabel);
    hint->rectTransform().SetAnchor(kCentre, {0, -14}, {kCardWidth - 24, 60});
    Image* bar = ui::CreatePanel("Mode Bar " + name, &button->transform(), {0.5f, 0.0f}, {0, 10}, {kCardWidth - 8, 20},
                                 Color::Black(), 8);
    // The bar and the tick lie over the card; as raycast targets they would take taps meant for
    // the button.
    bar->raycastTarget = false;
    Image* tick = ui::CreatePanel("Mode Check " + name, &outline->transform(), {1.0f, 1.0f}, {-6, -6}, {44, 44},
                                  Color::White(), 0);
    tick->sprite = ContentSprites::CheckMark();
    tick->raycastTarget = false;

    auto* modeButton = button->gameObject()->AddComponent<ModeButton>();
    // Required: without it ModeButton's Init logs an error and binds no click.
    modeButton->modeSelectionView = view;
    modeButton->button = button;
    modeButton->thisButtonGameMode = mode;
    modeButton->checkMark = tick;
    modeButton->bottomBarImage = bar;
    modeButton->outlineBGImage = outline;
    // A click refreshes the buttons listed in MainMenuManager's allModeButtons, so one missing
    // from that list would keep its old tick until it is enabled again.
    modeButtons.emplace_back(modeButton);
    if (!first) first = button;
    x += kCardWidth + kGap;
  }
  view->backButton = CreateBackButton(t);
  view->nextButton = CreateNextButton(t);
  // The first card is only the starting choice: the ModeButton of the active mode makes itself the
  // scope's firstSelected when it is enabled.
  AddViewFocus(*view, first);
  return view;
}

// The component receives its two buttons here but no listeners for them, and the focus starts on
// the start button rather than on back.
LevelSelectionView* BuildLevelSelectionView(Transform& viewsRoot) {
  GameObject* go = CreateView("Level Selection View", viewsRoot, "CHOOSE_CITY");
  auto* view = go->AddComponent<LevelSelectionView>();
  view->backButton = CreateBackButton(go->transform());
  view->nextButton = CreateNextButton(go->transform(), "START");
  AddViewFocus(*view, view->nextButton.get());
  return view;
}

MenuViewBase* BuildComingSideView(Transform& viewsRoot, const std::string& name, const std::string& titleTerm) {
  GameObject* go = CreateView(name, viewsRoot, titleTerm);
  auto* view = go->AddComponent<MenuViewBase>();
  view->sideView = true;
  view->backButton = CreateBackButton(go->transform());
  // Bound here because a plain MenuViewBase has an empty Init. The listener reads previousView at
  // the click, not now, since it changes with the view this one is opened from; when it is null,
  // ReturnFrom opens the main view.
  view->backButton->onClick.AddListener([v = Ref<MenuViewBase>(view)] {
    MainMenuManager* menu = MainMenuManager::Instance();
    if (!v || !menu) return;
    menu->ReturnFrom(v.get(), v->previousView.get());
  });
  AddViewFocus(*view, view->backButton.get());
  return view;
}

void AddViewFocus(MenuViewBase& view, Button* first) {
  if (view.GetComponent<FocusScope>()) return;
  auto* scope = view.gameObject()->AddComponent<FocusScope>();
  scope->firstSelected = first;
  // Back does what the view's back button does (it may be bound by the view's Init, later than this).
  scope->onBack.AddListener([v = Ref<MenuViewBase>(&view)] {
    if (!v) return;
    // Decided at each press, so a back button hidden or shown later is respected. Clicking it runs
    // whatever is bound to it, which matters for views such as those of BuildComingSideView, whose
    // OnBackButtonClick does nothing.
    if (v->backButton && v->backButton->gameObject()->activeInHierarchy()) {
      v->backButton->Click();
    } else {
      v->OnBackButtonClick();
    }
  });
}
