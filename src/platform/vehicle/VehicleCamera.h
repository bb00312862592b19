// The camera that follows a car: smooth follow at a distance behind and a height above its target, an
// orbit mode that circles the target (by input, or slowly by itself), and a field of view. It can be
// re-parented freely: it always works in world space.
#pragma once

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class VehicleCamera : public Component {
 public:
  enum class Mode { SmoothFollow, Orbit };

  VehicleCamera() = default;
  VehicleCamera(const VehicleCamera&) = default;

  void LateUpdate() override;
  void OnClone(const CloneMap& map) override;

  Ref<GameObject> target;          ///< what to follow (a point on the car)
  Mode mode = Mode::SmoothFollow;
  float distance = 6.0f;           ///< m behind the target
  float height = 2.0f;             ///< m above the target
  float heightDamping = 2.0f;      ///< per second
  float rotationDamping = 3.0f;    ///< per second
  float lookAtHeight = 0.5f;       ///< m above the target the camera looks at
  float orbitSpeed = 120.0f;       ///< degrees per second at full orbit input
  float autoOrbitSpeed = 0.0f;     ///< degrees per second of turning with no input
  std::string orbitAxis = "Mouse X";
  float fieldOfView = 60.0f;       ///< degrees, vertical; given to the Camera on this object each frame
  /// In follow mode the camera comes in front of walls, posts and buildings on these layers rather than
  /// looking through them (0: never, the default; the game names its map's layers). Cars should not be on
  /// them, so a car passing by never pushes it in.
  uint32_t obstacleMask = 0;
  float minObstacleDistance = 1.2f;  ///< m from the look-at point it may come in to
  float obstacleReturnSpeed = 4.0f;  ///< m per second it eases back out once the way is clear

  void SetOrbitMode(bool orbit) { mode = orbit ? Mode::Orbit : Mode::SmoothFollow; }
  bool orbitMode() const { return mode == Mode::Orbit; }
  /// Jumps straight to the follow position (after a teleport of the target).
  void Snap();

 private:
  void Follow(float dt, bool snap);
  glm::vec3 AvoidObstacles(const glm::vec3& lookAt, const glm::vec3& wanted, float dt, bool snap);
  void Orbit(float dt);
  float clearDistance_ = -1.0f;  // how far out the camera may go now; < 0: as far as it likes
};
