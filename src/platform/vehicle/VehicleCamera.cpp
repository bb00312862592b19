#include "platform/vehicle/VehicleCamera.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

void VehicleCamera::LateUpdate() {
  const float dt = Time::deltaTime();
  if (target.alive()) {
    if (mode == Mode::Orbit) Orbit(dt);
    else Follow(dt, false);
  }
  if (std::isfinite(fieldOfView) && fieldOfView != appliedFieldOfView_ && applyFieldOfView) {
    applyFieldOfView(*gameObject(), fieldOfView);
    appliedFieldOfView_ = fieldOfView;
  }
}

void VehicleCamera::Snap() {
  if (target.alive()) Follow(0.0f, true);
}

void VehicleCamera::Follow(float dt, bool snap) {
  Transform& self = transform();
  const Transform& t = target->transform();
  const glm::vec3 goal = t.position();
  const float wantedYaw = Math::EulerAngles(t.rotation()).y;
  const float wantedHeight = goal.y + height;
  const float currentYaw = Math::EulerAngles(self.rotation()).y;
  const float yaw = snap ? wantedYaw : currentYaw + Math::DeltaAngle(currentYaw, wantedYaw) * Math::Clamp01(rotationDamping * dt);
  const float currentHeight = self.position().y;
  const float y = snap ? wantedHeight : Math::Lerp(currentHeight, wantedHeight, heightDamping * dt);
  glm::vec3 position = goal - Math::Euler(0.0f, yaw, 0.0f) * glm::vec3(0.0f, 0.0f, distance);
  position.y = y;
  self.SetPosition(position);
  self.LookAt(goal + glm::vec3(0.0f, lookAtHeight, 0.0f));
}

void VehicleCamera::Orbit(float dt) {
  // Keeps the camera's present offset from the target (so tweens that move it are honoured) and turns
  // it around the target's vertical axis.
  Transform& self = transform();
  const glm::vec3 goal = target->transform().position();
  glm::vec3 offset = self.position() - goal;
  const float degrees = (Input::GetAxis(orbitAxis) * orbitSpeed + autoOrbitSpeed) * dt;
  if (degrees != 0.0f) offset = Math::AngleAxis(degrees, Math::kUp) * offset;
  if (glm::dot(offset, offset) < 1e-6f) offset = glm::vec3(0.0f, height, -distance);
  self.SetPosition(goal + offset);
  self.LookAt(goal + glm::vec3(0.0f, lookAtHeight, 0.0f));
}
