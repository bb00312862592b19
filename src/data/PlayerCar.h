// A catalogue entry for a car, with its starting (or loaded) profile.
#pragma once
#include <tuple>

#include "data/CarProfile.h"
#include "data/PlayerBase.h"

struct PlayerCar : PlayerBase {
  CarProfile profile;

  static constexpr auto Fields() {
    return std::tuple_cat(PlayerBase::BaseFields(), std::tuple{RecordField("profile", &PlayerCar::profile)});
  }
};
