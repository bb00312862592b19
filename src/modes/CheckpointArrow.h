// The arrow that floats above the player's car in the survival mode and points at the checkpoint shown
// now, tilting up or down where the checkpoint lies higher or lower than the car. It keeps its drawing
// hidden while there is nothing to point at (before the first checkpoint, without a car). Outside the
// survival mode it switches itself off.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class CheckpointArrow : public Component {
 public:
  static constexpr float kHeightAboveCar = 2.5f;        // m above the car's position
  static constexpr float kTurnRadiansPerSecond = 2000.0f;  // reaches any direction within a frame

  Ref<GameObject> visual;  // the drawn arrow, hidden while there is nothing to point at

  void Start() override;
  void LateUpdate() override;

 private:
  bool ModeIsOff() const;
  void ShowVisual(bool shown);
};
