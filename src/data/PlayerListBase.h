// The base of a vehicle catalogue list: one per kind of vehicle, a child of the PlayerListManager's object.
#pragma once
#include <memory>
#include <vector>

#include "data/CarProfile.h"
#include "data/GameModeType.h"
#include "data/GenericPlayerProfile.h"
#include "platform/core/Component.h"

/// Generic profiles are shared, so one a garage screen holds stays valid when the list is rebuilt.
using GenericProfileRef = std::shared_ptr<GenericPlayerProfile>;

class PlayerListBase : public Component {
 public:
  GameModeType listType = GameModeType::Car;

  virtual void Init() {}
  /// Writes `profile` back into its entry; returns the entry's profile, or nullptr when there is none.
  /// The pointer is only good for the current call.
  virtual CarProfile* ConvertFromGeneric(const GenericPlayerProfile& /*profile*/) { return nullptr; }
  virtual void ConvertAllFromGeneric(const std::vector<GenericProfileRef>& /*profiles*/) {}
  /// The entries in generic form, one per entry in list order.
  virtual std::vector<GenericProfileRef> ConvertToGeneric() { return {}; }
};
