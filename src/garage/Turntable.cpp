/*
 * Turns by rate times frame time about the world's up, so a tilted object still circles the
 * vertical.
 */
#include "garage/Turntable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

void Turntable::Update() { transform().Rotate(Math::kUp, degreesPerSecond * Time::deltaTime(), Transform::Space::World); }
