#include "platform/ui/TouchControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/UiSystem.h"

void TouchControl::OnEnable() { UiSystem::Get().AddTouchControl(this); }
void TouchControl::OnDisable() {
  Release();
  if (auto* ui = Engine::GetSystem<UiSystem>()) ui->RemoveTouchControl(this);
}

float SteeringWheel::AxisValue() const { return maxAngle > 0.0f ? std::clamp(angle_ / maxAngle, -1.0f, 1.0f) : 0.0f; }

void SteeringWheel::OnPointerDown(const PointerData& p) {
  held_ = true;
  glm::vec2 d = p.position - p.handlerCenter;  // canvas space: the wheel's own turning must not count
  lastPointerAngle_ = std::atan2(d.y, d.x) * Math::kRad2Deg;
}

void SteeringWheel::OnPointerDrag(const PointerData& p) {
  if (!held_) return;
  glm::vec2 d = p.position - p.handlerCenter;
  if (glm::length(d) < 4.0f) return;  // too near the centre to tell a direction
  float a = std::atan2(d.y, d.x) * Math::kRad2Deg;
  // anticlockwise on screen is a growing angle; the wheel's angle counts clockwise
  angle_ -= Math::DeltaAngle(lastPointerAngle_, a);
  lastPointerAngle_ = a;
  angle_ = std::clamp(angle_, -maxAngle, maxAngle);
  Apply();
}

void SteeringWheel::Tick(float dt) {
  if (held_ || angle_ == 0.0f) return;
  float step = returnSpeed * std::max(0.0f, dt);
  angle_ = std::abs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_);
  Apply();
}

void SteeringWheel::Apply() { transform().SetLocalRotation(Math::Euler(0.0f, 0.0f, -angle_)); }
