// On each tuning holder of a car: which of the game's tuning parts it shows.
#pragma once

#include "platform/core/Component.h"

/// The slot the holder fills (numbered as the game's tuning parts: 0 front bumper, 1 rear bumper, 2 hood,
/// 3 spoiler, 4 roof, 5 tires, 6 body). Its direct children are the variants. Plain data.
class TuningSlot : public Component {
 public:
  int tuningPart = 0;
};
