#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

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
  const glm::vec3 lookAt = goal + glm::vec3(0.0f, lookAtHeight, 0.0f);
  self.SetPosition(AvoidObstacles(lookAt, position, dt, snap));
  self.LookAt(lookAt);
}

glm::vec3 VehicleCamera::AvoidObstacles(const glm::vec3& lookAt, const glm::vec3& wanted, float dt, bool snap) {
  if (obstacleMask == 0) return wanted;
  const glm::vec3 offset = wanted - lookAt;
  const float full = glm::length(offset);
  if (!(full > minObstacleDistance)) return wanted;
  const glm::vec3 dir = offset / full;
  // Keep a little air between the lens and the wall so the near plane does not cut into it.
  constexpr float kMargin = 0.35f;
  float allowed = full;
  RaycastHit hit;
  if (Physics::Raycast(lookAt, dir, hit, full + kMargin, obstacleMask)) {
    allowed = std::clamp(hit.distance - kMargin, std::min(minObstacleDistance, full), full);
  }
  // In at once (never a frame inside a wall), out gently (no jump when the post has passed).
  if (snap || clearDistance_ < 0.0f || allowed < clearDistance_) clearDistance_ = allowed;
  else clearDistance_ = std::min(allowed, clearDistance_ + obstacleReturnSpeed * dt);
  if (clearDistance_ >= full) {
    clearDistance_ = -1.0f;
    return wanted;
  }
  return lookAt + dir * clearDistance_;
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
