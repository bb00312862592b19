// The holder of one wheel's variants: exactly one of its children is shown (a wheel that comes off copies
// the holder's first active child, so the shown variant is always the only active one).
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GameObject;

class WheelConfigurator : public Component {
 public:
  WheelConfigurator() = default;
  WheelConfigurator(const WheelConfigurator&) = default;

  std::vector<Ref<GameObject>> wheelsList;  // template: the variants, in the holder's child order
  int currentWheelIndex = 0;                // the variant shown
  glm::vec3 newScale{1.0f};                 // template: the local scale of the variant shown

  int GetWheelsCount() const { return static_cast<int>(wheelsList.size()); }
  /// Shows variant `index` only, on the car's layer for its role (a police car keeps its layers). An index
  /// outside the variants is logged and the first variant is shown instead.
  void EnableWheelByIndex(int index);
  /// The variant shown, or null.
  GameObject* shownWheel() const;

  void OnClone(const CloneMap& map) override;
};
