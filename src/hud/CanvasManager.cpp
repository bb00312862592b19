/*
 * Runs the screen during a game: it wires the buttons, swaps the views, and writes the speed,
 * damage, clock and messages. Picking a control scheme opens the gameplay view and asks the game
 * manager for the countdown; StartSemaphoreSequence times the lights, and its last step starts the
 * game. Update handles the keys and the speed each frame, while the clock runs in a routine of its
 * own. The handlers pass the real work to the game, session, profile and ad managers, looked up at
 * each use and skipped when absent.
 */
#include "hud/CanvasManager.h"

#include <cmath>
#include <cstdio>

#include "data/ProfileManager.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/core/Routine.h"
#include "platform/sdk/Localization.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "services/AdManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/GlobalReferences.h"
#include "session/TimeManager.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

/// Binds `handler` as the button's only listener: wiring again never doubles it.
void Wire(const Ref<Button>& button, std::function<void()> handler) {
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(handler));
}

void SetActive(const Ref<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void CanvasManager::Start() {
  // An empty line of zero length clears whatever text the scene was saved with.
  MiddleNotification("", Color::White(), 0.0f);
  // Stays hidden until EnableControls shows it, once the player has picked the controls.
  SetActive(minimapObject, false);
  WireButtons();
  HideCarSetupInTestDrive();
  // The test-drive flag is read half a second from now, in Delayed, and not at this point.
  Invoke([this] { Delayed(); }, 0.5);
}

// Both return buttons, on the pause view and in the workshop, share one handler, so leaving from
// either pays the session's cash by the same rule.
void CanvasManager::WireButtons() {
  Wire(playSteeringWheelButton, [this] { OnPlaySteeringWheelClicked(); });
  Wire(playArrowsButton, [this] { OnPlayArrowsClicked(); });
  Wire(playButton, [this] { OnPlayButtonClicked(); });
  Wire(changeCameraButton, [this] { OnChangeCameraButtonClicked(); });
  Wire(pauseButton, [this] { OnPauseButtonClicked(); });
  Wire(resetButton, [this] { OnResetButtonClicked(); });
  Wire(resumeButton, [this] { OnResumeButtonClicked(); });
  Wire(returnToMainMenuButton, [this] { OnReturnToMainMenuClicked(); });
  Wire(returnToMainMenuButtonWorkshop, [this] { OnReturnToMainMenuClicked(); });
  Wire(restartGameWonButton, [this] { OnRestartGameWonButton(); });
  Wire(restartGameLostButton, [this] { OnRestartGameLostButton(); });
  Wire(returnToMainMenuGameWonButton, [this] { OnReturnToMenuGameWon(); });
  Wire(returnToMainMenuGameLostButton, [this] { OnReturnToMenuGameLost(); });
  Wire(resumeButtonWorkshop, [this] { ResumeWorkshop(); });
  Wire(repairButtonWorkshop, [this] { RepairInWorkshop(); });
  WireCarSetup();
  WireFocus();
}

void CanvasManager::Delayed() {
  GameManager* game = GameManager::Instance();
  // A test drive's car cannot be set up.
  if (game && game->isTestDrive) {
    // Hides the object that holds the button when there is one, and the button's own object
    // otherwise.
    if (configModeButtonObj) configModeButtonObj->SetActive(false);
    else if (configModeButton) configModeButton->gameObject()->SetActive(false);
  }
}

void CanvasManager::Update() {
  // Comes before the early return, so the keys work even while there is no car or speed text.
  HandleKeys();
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session || !session->player || !session->player->driveController || !speedText) return;
  // km/h, whole and positive: reversing at 12.9 m/s shows 46.
  const float kmh = std::floor(std::abs(session->player->driveController->speed() * 3.6f));
  // The sign goes before the rounding: -12.9 m/s is -46.44 km/h and shows 46, where rounding down
  // first would give 47.
  speedText->SetText(std::to_string(static_cast<int>(kmh)));
}

void CanvasManager::HandleKeys() {
  // The keyboard and the gamepad reach the gameplay view's buttons: Esc (Start) pauses and resumes,
  // C (Y) changes the camera, as their buttons would.
  const auto shown = [](const Ref<GameObject>& view) { return view && view->activeSelf(); };
  if (Input::GetKeyDown(KeyCode::Escape)) {
    // One chain and not two separate tests: resuming shows the gameplay view, so a second test in
    // the same press would find it and pause again.
    if (shown(pauseView)) {
      OnResumeButtonClicked();
    } else if (shown(gameplayView)) {
      if (GameManager* game = GameManager::Instance(); game && game->inGame && !game->isPaused) OnPauseButtonClicked();
    }
  }
  if (Input::GetKeyDown(KeyCode::C) && shown(gameplayView)) OnChangeCameraButtonClicked();
  HandleFocusKeys();
}

// Fades the line in, holds it and fades it out. With howLong 1.0 that is 0.01 s in, 0.99 s held
// and 0.1 s out; with 0 the hold is clamped to 0 rather than going negative.
void CanvasManager::MiddleNotification(const std::string& textToSet, Color textColor, float howLong) {
  Text* text = middleNotificationText.get();
  if (!text) return;
  Tween::KillTarget(text);  // a new line replaces the one on screen at once
  text->SetText(textToSet);
  text->color = textColor.WithAlpha(0.0f);
  // The fade may outlive the text, so both lambdas test this Ref before they touch it.
  Ref<Text> line(text);
  auto alpha = [line] { return line ? line->color.a : 0.0f; };
  auto setAlpha = [line](float a) {
    if (line) line->color.a = a;
  };
  constexpr float kFadeInSeconds = 0.01f, kFadeOutSeconds = 0.1f;
  // In game time: a line shown before a pause stays on screen while paused.
  Tween::Sequence()
      .Append(Tween::Alpha(text, alpha, setAlpha, 1.0f, kFadeInSeconds))
      .AppendInterval(std::max(0.0f, howLong - kFadeInSeconds))
      .Append(Tween::Alpha(text, alpha, setAlpha, 0.0f, kFadeOutSeconds))
      .SetTarget(text);
}

// Hides every view in the list before showing one, so two listed views are never up together. A
// null view leaves them all hidden. A view missing from allViews would be shown here but not
// hidden by the next call.
void CanvasManager::EnableView(GameObject* view) {
  for (const auto& v : allViews) SetActive(v, false);
  if (view) view->SetActive(true);
}

// Shows what is left, not what is lost: with maxDamage 200 and currentDamage 110, health is 0.45,
// the bar turns yellow, the slider stands at 90 and the text reads "45.0%".
void CanvasManager::UpdateDamageSlider() {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session || !session->player || !session->player->damageManager || !currentDamageSlider) return;
  const DamageManager& damage = *session->player->damageManager;
  // Set on each call, so the slider follows a car whose maxDamage differs.
  currentDamageSlider->SetRange(0.0f, damage.maxDamage);
  const float health = 1.0f - damage.currentDamage / damage.maxDamage;
  if (GlobalReferences* refs = GlobalReferences::Instance(); refs && currentDamageLineImage) {
    // The limits belong to yellow: exactly 0.5 and exactly 0.25 are both yellow, and red starts
    // below 0.25.
    currentDamageLineImage->sprite = health > 0.5f    ? refs->greenBarSprite
                                     : health >= 0.25f ? refs->yellowBarSprite
                                                       : refs->redBarSprite;
  }
  // Damage can pass the maximum: 210 of 200 would leave -10, so the slider is held at 0 and no
  // negative percentage is written.
  if (damage.maxDamage - damage.currentDamage < 0.0f) {
    currentDamageSlider->SetValue(0.0f);  // the percentage keeps its last text
    return;
  }
  currentDamageSlider->SetValue(damage.maxDamage - damage.currentDamage);
  if (percentOfHpLeftText) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(health * 100.0f));
    percentOfHpLeftText->SetText(text);
  }
}

// The four delays all count from this call and not from one another, so the constants must rise in
// the order ready, steady, go, lights off.
void CanvasManager::StartSemaphoreSequence() {
  // The clock shows the game's length through the countdown.
  if (TimeManager* clock = TimeManager::Instance(); clock && timeLeftText) timeLeftText->SetText(clock->GetFormatedTime());
  // Light 0 is on while waiting; the steps then move to lights 1, 2 and 3.
  EnableSemaphore(0);
  Invoke([this] { CountdownStep("READY", Color::Red(), 1, false); }, kReadySeconds);
  Invoke([this] { CountdownStep("STEADY", Color::Yellow(), 2, false); }, kSteadySeconds);
  Invoke([this] { CountdownStep("GO!", Color::Green(), 3, true); }, kGoSeconds);
  Invoke([this] { EnableSemaphore(-1); }, kLightsOffSeconds);
}

// The term is looked up when the step fires, so the word is in the language set at that moment.
// Only the step with `go` set plays the closing sound and starts the game.
void CanvasManager::CountdownStep(const char* term, Color color, int light, bool go) {
  MiddleNotification(Localization::Get(term), color, 1.0f);
  EnableSemaphore(light);
  if (GlobalReferences* refs = GlobalReferences::Instance())
    refs->PlayOneShotAudio(go ? refs->countdownDoneAC : refs->countdown1AC);
  if (go)
    if (GameManager* game = GameManager::Instance()) game->StartGame();
}

// Safe to call repeatedly: the flag lets one routine start, and a second would write the same text
// twice over.
void CanvasManager::UpdateTime() {
  if (clockRunning_) return;
  clockRunning_ = true;
  StartRoutine(ClockRoutine());
}

// Never ends by itself. While a game runs it writes the time once a second; otherwise it looks
// again at each physics step, so the clock picks up soon after inGame turns true.
Routine CanvasManager::ClockRoutine() {
  for (;;) {
    GameManager* game = GameManager::Instance();
    if (game && game->inGame) {
      if (TimeManager* clock = TimeManager::Instance(); clock && timeLeftText) timeLeftText->SetText(clock->GetFormatedTime());
      co_await WaitForSeconds(1.0);
    } else {
      co_await WaitForFixedUpdate();  // the clock stands still once the game is over
    }
  }
}

void CanvasManager::FadeOut() { SetActive(fadeOut, true); }

void CanvasManager::EnableSemaphore(int index) {
  // All lights go off first, so an index outside the list, such as -1, simply leaves them dark.
  for (const auto& light : semaphoresList)
    if (light) light->gameObject()->SetActive(false);
  if (index >= 0 && index < static_cast<int>(semaphoresList.size()) && semaphoresList[static_cast<size_t>(index)])
    semaphoresList[static_cast<size_t>(index)]->gameObject()->SetActive(true);
}

// The arrows and the steering wheel exclude each other; the minimap comes on with either.
void CanvasManager::EnableControls(bool arrows) {
  SetActive(arrowLeftButton, arrows);
  SetActive(arrowRightButton, arrows);
  SetActive(steeringWheel, !arrows);
  SetActive(minimapObject, true);
}

void CanvasManager::OnPlaySteeringWheelClicked() {
  // Without a game manager this test lets the tap through, and ChooseControls then returns before
  // changing anything.
  if (GameManager* game = GameManager::Instance(); game && game->pickedControls) return;
  Log::Info("Controls :: Steering wheel selected");
  ChooseControls(false);
}

void CanvasManager::OnPlayArrowsClicked() {
  if (GameManager* game = GameManager::Instance(); game && game->pickedControls) return;
  Log::Info("Controls :: Arrows selected");
  ChooseControls(true);
}

void CanvasManager::ChooseControls(bool arrows) {
  GameManager* game = GameManager::Instance();
  if (!game) return;
  // Both choices tapped in one frame: the first one counts, the countdown starts once.
  game->pickedControls = true;
  EnableView(gameplayView.get());
  EnableControls(arrows);
  // Comes last, so the gameplay view and the chosen controls are already up when the countdown is
  // asked for.
  game->StartSemaphore();
}

void CanvasManager::OnChangeCameraButtonClicked() {
  Log::Info("ChageCameraButton clicked");
  if (GameManager* game = GameManager::Instance()) game->ChangeCamera();
}

// Repeats the checks made for the Esc key because a tap on the button arrives here directly. A
// second press while paused returns before asking for another banner.
void CanvasManager::OnPauseButtonClicked() {
  GameManager* game = GameManager::Instance();
  if (!game || !game->inGame || game->isPaused) return;
  if (AdManager* ads = AdManager::Instance()) ads->DisplayBanner();  // over the pause view
  Log::Info("PauseButton clicked");
  EnableView(pauseView.get());
  game->PauseGame();
}

void CanvasManager::OnResetButtonClicked() {
  Log::Info("ResetButton clicked");
  if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) session->ResetPlayer();
}

// Undoes OnPauseButtonClicked: the banner goes, the gameplay view returns and the game runs on.
void CanvasManager::OnResumeButtonClicked() {
  if (AdManager* ads = AdManager::Instance()) ads->HideBanner();
  Log::Info("OnResumeButtonClicked");
  EnableView(gameplayView.get());
  if (GameManager* game = GameManager::Instance()) game->UnpauseGame();
}

// ClaimPayout comes last in the condition below, so the one claim is not used up when there is no
// profile manager to pay into.
void CanvasManager::OnReturnToMainMenuClicked() {
  Log::Info("OnReturnToMainMenuClicked");
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  ProfileManager* profiles = ProfileManager::Instance();
  // The game's cash is paid once: a second tap in the last second, or a game already paid, pays nothing.
  const bool pays = session && profiles && session->ClaimPayout();
  // Copied before the menu load starts, so the amount paid and the amount reported at the end are
  // the same.
  const int cash = session ? session->currentSessionCash : 0;
  if (pays) profiles->AddCash(cash);
  if (GameManager* game = GameManager::Instance()) game->LoadMainMenu();
  Tween::Kill(1);  // the police patrol's countdown, not completed
  if (pays) profiles->SendSessionCashAnalyticsEvents(cash);
}

void CanvasManager::OnRestartGameWonButton() {
  if (GameManager* game = GameManager::Instance()) game->RestartScene();
}

void CanvasManager::OnRestartGameLostButton() {
  if (GameManager* game = GameManager::Instance()) game->RestartScene();
}

// Adds no cash here, unlike OnReturnToMainMenuClicked; it only asks for the menu.
void CanvasManager::OnReturnToMenuGameWon() {
  if (GameManager* game = GameManager::Instance()) game->LoadMainMenu();
}

void CanvasManager::OnReturnToMenuGameLost() {
  if (GameManager* game = GameManager::Instance()) game->LoadMainMenu();
}

// Asks for the ad, then returns to the game one second later. The delay runs in real time, so it
// also passes while game time stands still, and without an ad manager it still runs. The session
// is looked up when the delay ends, so one that is gone by then is skipped.
void CanvasManager::ResumeWorkshop() {
  if (AdManager* ads = AdManager::Instance()) ads->DisplayInterstitial();
  Tween::DelayedCall(1.0f, [] {
    if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) session->OnReturnFromWorkshop();
  })
      .SetRealTime()
      .SetTarget(this);
}

// Works like ResumeWorkshop, with the ad first and the same real-time second, but the delay ends
// in the repair instead of the return.
void CanvasManager::RepairInWorkshop() {
  if (AdManager* ads = AdManager::Instance()) ads->DisplayInterstitial();
  Tween::DelayedCall(1.0f, [] {
    if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) session->OnWorkshopRepair();
  })
      .SetRealTime()
      .SetTarget(this);
}
