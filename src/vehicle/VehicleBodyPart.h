// On a car's body: repaints the body (and the panels in its list) in the chosen vehicle's "bodyPart"
// colour, and with them the tuning variants in car paint that have no colour of their own. Only materials
// of the car-paint shader change; glass, trim and lights keep their colours.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MeshRenderer;
class Routine;

class VehicleBodyPart : public Component {
 public:
  VehicleBodyPart() = default;
  VehicleBodyPart(const VehicleBodyPart&) = default;

  std::vector<Ref<MeshRenderer>> meshRenderers;  // template: the renderers to repaint besides the body's own
  std::string carPaintShaderName = "CarPaint";   // the shader of the car models' paintable materials

  /// A moment after the body is switched on, the player's car (or a car without a role: the garage's)
  /// repaints itself.
  void OnEnable() override;
  /// Repaints from the current vehicle's "bodyPart" colour; "Default" gives back the car's own paint. A
  /// colour text that does not parse is logged, leaves the paint alone and returns false.
  bool ColorBody();

  void OnClone(const CloneMap& map) override;

 private:
  Routine RepaintSoon();
  /// The colour text of the current vehicle's slot called `slot` ("bodyPart", "hoodPart", ...).
  std::string SlotColorText(std::string_view slot) const;
};
