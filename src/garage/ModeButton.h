// One mode of the mode selection: pressing it makes the mode the chosen one and moves on to the vehicle
// selection. The chosen mode's button shows a tick and a green bar and outline.
#pragma once

#include "data/GameMode.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Button;
class Image;
class ModeSelectionView;

class ModeButton : public Component {
 public:
  Ref<ModeSelectionView> modeSelectionView;  // required
  Ref<Button> button;
  GameMode thisButtonGameMode = GameMode::FreeRoam;
  Ref<Image> checkMark;
  Ref<Image> bottomBarImage;
  Ref<Image> outlineBGImage;

  /// Every time the button comes on: bound again and shown as the active mode says.
  void OnEnable() override;

  void Init();
  void UpdateStateOfButton();
  void EnableVisuals(bool onVisuals);
  void OnModeButtonClicked();

  /// "QMRT_MODESELECT_" and the mode's name in capitals ("QMRT_MODESELECT_SURVIVAL").
  static std::string DesignEventName(GameMode mode);
};
