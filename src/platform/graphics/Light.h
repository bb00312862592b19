// A light: the sun (directional, shining along the object's forward) or a point light.
#pragma once

#include "platform/core/Component.h"
#include "platform/graphics/Color.h"

enum class LightType { Directional, Point };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;  // point lights: reach in world units

  void OnEnable() override;
  void OnDisable() override;
};
