// The run's list of computer cars: the figures of every traffic and police car that lived, kept when the
// car is destroyed, with the cars still driving added as they stand when the report is written. It also
// holds the city's lanes the recorders judge the traffic against. A new game scene starts it afresh.
#pragma once

#include <vector>

#include "ai/CarTripRecorder.h"
#include "ai/LaneMap.h"
#include "platform/core/JsonValue.h"

struct CityLayout;

class CarTripLog {
 public:
  /// Forgets the cars of an earlier game and takes the lanes of `city`.
  static void Begin(const CityLayout& city);
  static const LaneMap& Lanes();

  static void Register(CarTripRecorder* recorder);
  /// Keeps `trip` and forgets `recorder` (its car is going).
  static void Finish(CarTripRecorder* recorder, CarTrip trip);

  /// Every car of `kind` that lived, the gone ones first, in the order they went.
  static std::vector<CarTrip> Trips(CarTripKind kind);
  /// `cars` of the report's traffic section: one entry per traffic car.
  static JsonValue TrafficCars();
  /// The report's police section: {cars: one entry per police car}.
  static JsonValue PoliceSection();
};

/// Puts PoliceSection into the run report.
void ReportPolice();
