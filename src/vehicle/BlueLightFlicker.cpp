/*
 * Looks the light up once at start, then leaves the flicker to two timers, one repeating and one
 * ending it.
 */
#include "vehicle/BlueLightFlicker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/graphics/Light.h"

void BlueLightFlicker::Start() {
  light_ = GetComponent<Light>();
  InvokeRepeating([this] {
    if (light_) light_->intensity = Random::Range(0.0f, kMaxIntensity);
  }, kEverySeconds, kEverySeconds);
  Invoke([this] { Destroy(this); }, kLifeSeconds);
}
