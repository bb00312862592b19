// The holder of one tuning slot of a car (a bumper, the hood, the spoiler, the roof, or the body): its
// direct children are the slot's variants, and exactly one of them is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "vehicle/TuningPart.h"

class GameObject;

class TuningPartParent : public Component {
 public:
  TuningPart tuningPartType = TuningPart::bumperFrontPart;  // template
  std::vector<Ref<GameObject>> allPartObjects;              // the holder's direct children, in child order

  /// Gathers the variants.
  void Init();
  int GetPartsCount() const { return static_cast<int>(allPartObjects.size()); }
  /// Shows variant `index` only and paints it with `color` ("r,g,b,a"); "Default" gives it back the car's
  /// own paint and an empty `color` leaves its paint alone. An index outside the variants shows none and a
  /// colour text that does not parse leaves the paint alone; both are logged and return false.
  bool EnablePartByIndex(int index, const std::string& color = {});
  /// The first variant shown, or null.
  GameObject* GetEnabledPart() const;
};
