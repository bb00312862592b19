// The menu's quick-start panel until the garage is in: the last mode and car played (both can be stepped
// through), Play and Quit. It also carries a game asked for on the command line (--play) through the
// menu's managers, as the menu would, straight into the gameplay scene.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;
class Text;

class QuickStartPanel : public Component {
 public:
  Ref<Text> modeText, carText;
  Ref<Button> previousModeButton, nextModeButton, previousCarButton, nextCarButton, playButton, quitButton;

  void Start() override;

  /// Steps the chosen mode (among the enabled ones) or car by `step`, wrapping round.
  void StepMode(int step);
  void StepCar(int step);
  /// Loads the gameplay scene with the chosen mode and car.
  void Play();

  static constexpr int kGameplaySceneIndex = 2;

 private:
  void Refresh();
  bool leaving_ = false;
};
