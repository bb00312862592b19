// The glow of a car's tail lights while it brakes: every frame, after the drivers have set their pedals,
// the tail-light materials of the car light up red when the brake or the handbrake is pressed past half
// and go dark otherwise. Works in every role, the garage's turntable car included.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Material;
class VehicleController;

class BrakeLights : public Component {
 public:
  std::vector<Ref<GameObject>> lightObjects;          // the tail-light meshes (template)
  std::shared_ptr<Material> defaultLightMaterial;     // the tail-light material the meshes share (template)
  std::vector<std::shared_ptr<Material>> cachedMaterials;  // the tail lights' own instances, found at start
  Ref<VehicleController> vc;

  /// Pedal travel (0..1) above which the lights glow.
  static constexpr float kPressedAbove = 0.5f;

  void Start() override;
  void LateUpdate() override;

  /// Lights every cached material: emission on, opaque red.
  void HighIntensity();
  /// Emission off on every cached material.
  void TurnOff();
};
