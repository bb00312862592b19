// How long the player waits at the start: from the program's start to the menu's first frame on screen,
// and from the first game's load request to its first frame on screen. The runners call it once per
// frame, after the frame has been presented. Both are wall-clock seconds: on stepped game time (tests,
// scripted runs) the program's own clock does not see how long the work took.
#pragma once

#include "platform/core/JsonValue.h"

class StartupTimer {
 public:
  /// After every frame, with the wall time it was presented at.
  void FramePresented(double wallSeconds);
  /// The report's "startup" section: firstFrameSeconds, menuSeconds and gameSceneSeconds, each once measured.
  JsonValue ToJson() const;

  /// Wall seconds when the program started (its static initialisation).
  static double ProgramStartWallSeconds();

 private:
  double firstFrameSeconds_ = -1.0;  // the window open and the first picture of the first scene
  double menuSeconds_ = -1.0;
  double gameSceneSeconds_ = -1.0;
  double gameRequestedAt_ = -1.0;  // end of the frame that asked for the gameplay scene
  bool requestSeen_ = false;
};
