/*
 * Ramps the image's alpha by unscaled time; each enable restarts the ramp from zero, and Update
 * does nothing more once the time is up.
 */
#include "hud/HudFade.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

void HudFade::OnEnable() {
  elapsed_ = 0.0f;
  Apply();
}

void HudFade::Update() {
  if (done()) return;
  elapsed_ += Time::unscaledDeltaTime();
  Apply();
  if (done() && deactivateWhenDone) gameObject()->SetActive(false);
}

void HudFade::Apply() {
  // Without a positive length the ramp counts as complete, which avoids a division by zero.
  const float t = seconds > 0.0f ? std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 1.0f;
  if (Image* image = GetComponent<Image>()) image->color.a = fromAlpha + (toAlpha - fromAlpha) * t;
}
