// The first scene: a loading screen whose bar fills while the game's sounds are synthesised (a few each
// frame, so the screen keeps moving), then the next scene by build index. It stays up at least its delay.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class Image;

class Preloader : public Component {
 public:
  float delay = 0.0f;        // least seconds of game time on screen, set in the first scene
  Ref<Image> progressBar;    // filled image: the share of the work done; may be absent
  int clipsPerFrame = 2;     // each clip takes some milliseconds to synthesise

  void Start() override;

  /// Share of the work done, 0 to 1.
  float progress() const;

 private:
  Routine LoadNext();
  std::vector<std::string> work_;
  size_t done_ = 0;
};
