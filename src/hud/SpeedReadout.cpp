/*
 * Rounds the speed to whole km/h, without its sign: -10 m/s shows as "36 km/h".
 */
#include "hud/SpeedReadout.h"

#include <cmath>
#include <string>

#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

void SpeedReadout::LateUpdate() {
  if (!car || !text) return;
  int kmh = static_cast<int>(std::lround(std::abs(car->speed()) * 3.6f));
  if (kmh == shown_) return;
  shown_ = kmh;
  text->SetText(std::to_string(kmh) + " km/h");
}
