// The camera that follows a car: smooth follow at a distance behind and a height above its target, an
// orbit mode that circles the target (by input, or slowly by itself), and a field of view. It can be
// re-parented freely: it always works in world space.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class VehicleCamera : public Component {
 public:
  enum class Mode { SmoothFollow, Orbit };

  VehicleCamera() = default;
  VehicleCamera(const VehicleCamera&) = default;

  void LateUpdate() override;

  Ref<GameObject> target;          ///< what to follow (a car's "CamTarget")
  Mode mode = Mode::SmoothFollow;
  float distance = 6.0f;           ///< m behind the target
  float height = 2.0f;             ///< m above the target
  float heightDamping = 2.0f;      ///< per second
  float rotationDamping = 3.0f;    ///< per second
  float lookAtHeight = 0.5f;       ///< m above the target the camera looks at
  float orbitSpeed = 120.0f;       ///< degrees per second at full orbit input
  float autoOrbitSpeed = 0.0f;     ///< degrees per second of turning with no input
  std::string orbitAxis = "Mouse X";
  float fieldOfView = 60.0f;       ///< degrees, vertical

  /// Hands the field of view to the camera on this object. Installed by the renderer once it has
  /// cameras; until then the value only lives here.
  static inline void (*applyFieldOfView)(GameObject& cameraObject, float degrees) = nullptr;

  void SetOrbitMode(bool orbit) { mode = orbit ? Mode::Orbit : Mode::SmoothFollow; }
  bool orbitMode() const { return mode == Mode::Orbit; }
  /// Jumps straight to the follow position (after a teleport of the target).
  void Snap();

 private:
  void Follow(float dt, bool snap);
  void Orbit(float dt);
  float appliedFieldOfView_ = -1.0f;
};
