/*
 * Turns by speed times frame time: at 135 degrees per second, a 1/60 s frame adds 2.25 degrees.
 */
#include "garage/ShowroomRotate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

void ShowroomRotate::Update() { transform().Rotate(Math::kUp, rotateSpeed_ * Time::deltaTime(), Transform::Space::Self); }
