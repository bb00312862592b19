#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"

void VehicleCamera::LateUpdate() {
  const float dt = Time::deltaTime();
  if (target.alive()) {
    if (mode == Mode::Orbit) Orbit(dt);
    else Follow(dt, false);
  }
  if (Camera* camera = GetComponent<Camera>(); camera && std::isfinite(fieldOfView))
    camera->fieldOfView = std::clamp(fieldOfView, 1.0f, 179.0f);
}

void VehicleCamera::OnClone(const CloneMap& map) { target = map.Remap(target); }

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
