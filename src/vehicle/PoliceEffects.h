// A police car's light bar and siren: while switched on, the red and blue lamps take turns every 0.2 s
// (from 1 s after switching on, in game time) and one of the game's sirens loops. Switched off, the lamps
// stop alternating where they are.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class AudioSource;
class Light;

class PoliceEffects : public Component {
 public:
  Ref<AudioSource> audioSource;  // the siren
  Ref<Light> redLight;
  Ref<Light> blueLight;
  bool b = false;  // whether the red lamp is the one lit next

  static constexpr double kFirstChangeSeconds = 1.0;
  static constexpr double kChangeEverySeconds = 0.2;

  void OnEnable() override;
  void OnDisable() override;

  /// Lights one lamp and darkens the other, then swaps which one is next.
  void ChangeLights();
  /// Loops a siren drawn from the scene's police clips.
  void PlayRandomSiren();

 private:
  uint64_t changing_ = 0;
};
