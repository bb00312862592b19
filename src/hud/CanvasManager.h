// The HUD of the gameplay scene: its full-screen views (start, gameplay, pause, won, lost, cut-scene,
// workshop, car setup), the speedometer, the damage bar, the clock, the middle notification line, the start
// countdown's lights, the choice between arrow buttons and a steering wheel, and the buttons of the pause,
// end and workshop views. Widgets are built by BuildHud (hud/HudBuilder.h), each object named after its
// field here, so scripts and tests reach them by name.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"
#include "platform/graphics/Color.h"
#include "vehicle/ConfigType.h"

class Button;
class ConfigSlider;
class Graphic;
class Image;
class PlayerManager;
class Routine;
class Slider;
class Text;

class CanvasManager : public Component, public Singleton<CanvasManager> {
 public:
  // views
  std::vector<Ref<GameObject>> allViews;
  Ref<GameObject> startingView, gameplayView, pauseView, gameWonView, gameLostView, cutSceneView, workshopView,
      configModeView;
  Ref<GameObject> fadeIn, fadeOut;
  Ref<GameObject> freeRoamTutorial, policeRunTutorial, policePatrolTutorial, survivalTutorial, deliveryTutorial;

  // the start view
  Ref<Button> playSteeringWheelButton, playArrowsButton, playButton;
  // the gameplay view
  Ref<Button> changeCameraButton, pauseButton, resetButton;
  Ref<Text> speedText;
  Ref<Slider> currentDamageSlider;
  Ref<Image> currentDamageLineImage;
  Ref<Text> percentOfHpLeftText;
  Ref<GameObject> arrowLeftButton, arrowRightButton, steeringWheel;
  Ref<Text> timeLeftText;
  Ref<Text> middleNotificationText;
  std::vector<Ref<Image>> semaphoresList;
  Ref<Text> currentCashText;
  Ref<GameObject> minimapObject;  // the minimap's object: hidden at start, shown with the controls
  std::vector<Ref<Image>> stars;  // the wanted stars, one per level, left to right (the wanted level shows them)
  // the pause view
  Ref<Button> resumeButton, returnToMainMenuButton;
  // the end views
  Ref<Button> restartGameWonButton, returnToMainMenuGameWonButton, restartGameLostButton,
      returnToMainMenuGameLostButton;
  Ref<Text> cashEarnedOnWon, cashEarnedOnLost;
  // the workshop view
  Ref<Button> resumeButtonWorkshop, returnToMainMenuButtonWorkshop, repairButtonWorkshop;
  Ref<Text> workshopPriceText, currentSessionCashWorkshopText, workShopEnteringTimerText;
  // written by the parts of the game that come later (nitro, delivery, player-police)
  Ref<Image> filledNitroImage;
  Ref<GameObject> parentObjectDelivery, parentPlayerPolice;
  Ref<Image> packageHealthFillImage, timeLeftForPlayerToDestroyFillImage;
  Ref<Text> packageWorthText, timeLeftPlayerPolice;
  // the car setup: its button in the gameplay view, its view's sliders, buttons and reset dialog
  Ref<Button> configModeButton;
  Ref<GameObject> configModeButtonObj;
  std::vector<Ref<ConfigSlider>> configSliders;
  Ref<Button> returnToGamePlayButton, resetToDefaultButton, resetConfirm, resetDeny;
  Ref<Image> resetDialog;  // the dialog's panel; its transparency fades the whole dialog
  Ref<PlayerManager> player;

  /// Game seconds the reset dialog takes to fade in and out.
  static constexpr float kResetDialogFadeSeconds = 0.5f;

  void Start() override;
  void Update() override;

  /// Game seconds from the countdown's start to each of its steps: lights 1, 2 and 3 ("READY", "STEADY",
  /// "GO!", which starts the game), then every light off.
  static constexpr float kReadySeconds = 1.0f, kSteadySeconds = 2.0f, kGoSeconds = 3.0f, kLightsOffSeconds = 3.5f;

  void MiddleNotification(const std::string& textToSet, Color textColor, float howLong);
  /// Only `view` stays active among allViews (none when null).
  void EnableView(GameObject* view);
  void UpdateDamageSlider();
  void StartSemaphoreSequence();
  /// Starts the clock display, once at the start of the game: while in game it writes the clock's time
  /// every second of game time.
  void UpdateTime();
  void FadeOut();
  void EnableSemaphore(int index);
  void EnableControls(bool arrows);
  // the car setup
  /// Once the player's car exists: the sliders take the car's own values as their defaults, then the
  /// car's saved setup.
  void CopyStatsFromCarToSliders();
  void ApplyConfigDataFromJSONToPlayerVehicleAndSliders();
  void OpenConfigView();
  /// Saves the sliders with the car's profile, gives them to the car and shows the gameplay view.
  void ReturnToGameplay();
  void SaveConfigSlidersToCarProfile();
  void ApplyDataFromSlidersToPlayerVehicle();
  /// Asks whether to reset: fades the reset dialog in.
  void ResetToDefaultConfigMode();
  void OnResetConfirm();
  void OnResetDeny();
  void ActuallyReset();
  /// The first slider of `typeToGet`, or null.
  ConfigSlider* GetConfigSliderByType(ConfigType typeToGet) const;
  /// The reset dialog's transparency, 0 (gone) .. 1 (shown).
  float resetDialogAlpha() const { return resetDialogAlpha_; }

  // button handlers
  void OnPlaySteeringWheelClicked();
  void OnPlayArrowsClicked();
  void OnPlayButtonClicked() { OnPlayArrowsClicked(); }
  void OnChangeCameraButtonClicked();
  void OnPauseButtonClicked();
  void OnResetButtonClicked();
  void OnResumeButtonClicked();
  void OnReturnToMainMenuClicked();
  void OnRestartGameWonButton();
  void OnRestartGameLostButton();
  void OnReturnToMenuGameWon();
  void OnReturnToMenuGameLost();
  void ResumeWorkshop();
  void RepairInWorkshop();

 private:
  void HandleKeys();
  void WireButtons();
  void Delayed();
  void ChooseControls(bool arrows);
  void CountdownStep(const char* term, Color color, int light, bool go);
  Routine ClockRoutine();
  void WireCarSetup();
  // keyboard and gamepad focus (CanvasManagerFocus.cpp)
  void WireFocus();
  void HandleFocusKeys();
  void HideCarSetupInTestDrive();
  void FadeResetDialog(float to, bool deactivateWhenDone);
  void SetResetDialogAlpha(float alpha);

  float resetDialogAlpha_ = 0.0f;
  std::vector<std::pair<Ref<Graphic>, float>> resetDialogGraphics_;  // each graphic and its full alpha

  bool clockRunning_ = false;
};
