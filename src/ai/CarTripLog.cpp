/*
 * Gathers the figures of computer cars in one static store. A recorder registers itself, stays in
 * the live list while its car exists, and hands over a final copy through Finish. Both report
 * sections draw on Trips, which joins those copies with fresh snapshots of the live recorders.
 * Begin replaces the whole store, so it has to run before the new scene's cars register, or they
 * drop out of the live list.
 */
#include "ai/CarTripLog.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunStats.h"

namespace {

struct Store {
  LaneMap lanes;
  std::vector<CarTrip> finished;
  std::vector<Ref<CarTripRecorder>> live;
};

// Built on first use, so no caller depends on the order in which static objects are initialised.
Store& TheStore() {
  static Store store;
  return store;
}

// Keeps three decimals: 0.12345 becomes 123.45, rounds to 123 and returns 0.123.
double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

}  // namespace

void CarTripLog::Begin(const CityLayout& city) {
  Store& store = TheStore();
  store = Store{};
  store.lanes = LaneMap(city);
}

const LaneMap& CarTripLog::Lanes() { return TheStore().lanes; }

void CarTripLog::Register(CarTripRecorder* recorder) {
  if (recorder) TheStore().live.emplace_back(recorder);
}

void CarTripLog::Finish(CarTripRecorder* recorder, CarTrip trip) {
  Store& store = TheStore();
  // Also sweeps out references whose recorder has already gone, so the live list does not collect
  // dead entries.
  std::erase_if(store.live, [recorder](const Ref<CarTripRecorder>& r) { return !r || r.get() == recorder; });
  store.finished.push_back(std::move(trip));
}

std::vector<CarTrip> CarTripLog::Trips(CarTripKind kind) {
  std::vector<CarTrip> trips;
  const Store& store = TheStore();
  for (const CarTrip& trip : store.finished)
    if (trip.kind == kind) trips.push_back(trip);
  // Trip returns a copy and ends nothing, so asking in the middle of a run leaves the recorders
  // counting.
  for (const Ref<CarTripRecorder>& recorder : store.live)
    if (recorder) {
      CarTrip trip = recorder->Trip();
      if (trip.kind == kind) trips.push_back(std::move(trip));
    }
  return trips;
}

JsonValue CarTripLog::TrafficCars() {
  JsonValue cars = JsonValue::Array();
  for (const CarTrip& t : Trips(CarTripKind::Traffic))
    cars.Push(JsonValue{{"name", t.name},
                        {"aliveSeconds", Rounded(t.aliveSeconds)},
                        {"waypointsReached", t.waypointsReached},
                        {"reversals", t.reversals},
                        {"uprightings", t.uprightings},
                        {"slowShare", Rounded(t.SlowShare())},
                        {"offLaneShare", Rounded(t.OffLaneShare())},
                        {"wrongWayShare", Rounded(t.WrongWayShare())}});
  return cars;
}

JsonValue CarTripLog::PoliceSection() {
  JsonValue cars = JsonValue::Array();
  // A negative minDistance means the distance was never measured; it goes out as null so that no
  // reader takes -1 for metres.
  for (const CarTrip& t : Trips(CarTripKind::Police))
    cars.Push(JsonValue{{"name", t.name},
                        {"aliveSeconds", Rounded(t.aliveSeconds)},
                        {"minDistance", t.minDistance >= 0.0 ? JsonValue(Rounded(t.minDistance)) : JsonValue(nullptr)},
                        {"nearShare", Rounded(t.NearShare())},
                        {"contacts", t.contacts}});
  return JsonValue{{"cars", std::move(cars)}};
}

void ReportPolice() { RunStats::Set("police", CarTripLog::PoliceSection()); }
