// The run report's `traffic` section: every traffic car that lived, with how it drove (`cars`, from the
// run's list of cars), how many traffic cars the player had round it (the median, over the game, of the
// count within 150 m taken each second) and why the relocation of the cars left behind stopped
// ("gameOver", "noPointAhead" or "noTarget"; null while it runs or before it started).
#pragma once

#include <vector>

#include "platform/core/JsonValue.h"

class FreeRoamManagerCar;

JsonValue TrafficSection(const FreeRoamManagerCar& session);
/// Puts TrafficSection of the scene's session manager into the run report (nothing without one).
void ReportTraffic();
/// The median of `samples`; 0 for none.
double Median(std::vector<int> samples);
