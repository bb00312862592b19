/*
 * Looks its light up once at start; a request before that, or without a light, changes nothing.
 */
#include "vehicle/RedLightFlicker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/graphics/Light.h"

void RedLightFlicker::Start() { light_ = GetComponent<Light>(); }

void RedLightFlicker::ChangeIntensity() {
  if (light_) light_->intensity = Random::Range(0.0f, kMaxIntensity);
}
