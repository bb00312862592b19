/*
 * Runs the lamp swap as a repeating call, whose handle is kept so that switching off can cancel
 * it, and draws a siren anew at each switching on; a scene without clips still gets its
 * alternating lamps.
 */
#include "vehicle/PoliceEffects.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/graphics/Light.h"
#include "session/GlobalReferences.h"
#include "session/LaterFeature.h"

void PoliceEffects::OnEnable() {
  changing_ = InvokeRepeating([this] { ChangeLights(); }, kFirstChangeSeconds, kChangeEverySeconds);
  PlayRandomSiren();
}

void PoliceEffects::OnDisable() {
  if (changing_) CancelInvoke(changing_);
  changing_ = 0;
}

void PoliceEffects::ChangeLights() {
  if (redLight) redLight->SetEnabled(b);
  if (blueLight) blueLight->SetEnabled(!b);
  b = !b;
}

void PoliceEffects::PlayRandomSiren() {
  GlobalReferences* refs = GlobalReferences::Instance();
  if (!refs || refs->policeClips.empty()) {
    LaterFeature::LogOnce("No police sirens in this scene: police cars drive silent");
    return;
  }
  if (!audioSource) return;
  const auto& clips = refs->policeClips;
  // The empty list has returned above, so the upper bound is at least 0; with three clips it is 2,
  // the last index.
  audioSource->clip = clips[static_cast<size_t>(Random::Int(0, static_cast<int>(clips.size()) - 1))];
  audioSource->loop = true;
  audioSource->Play();
}
