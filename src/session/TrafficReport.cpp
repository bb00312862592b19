#include "session/TrafficReport.h"

#include <algorithm>
#include <string>

#include "ai/CarTripLog.h"
#include "platform/core/RunStats.h"
#include "session/FreeRoamManagerCar.h"

double Median(std::vector<int> samples) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const size_t mid = samples.size() / 2;
  if (samples.size() % 2 == 1) return samples[mid];
  return (samples[mid - 1] + samples[mid]) / 2.0;
}

JsonValue TrafficSection(const FreeRoamManagerCar& session) {
  // A game that ended while the relocation waited for its next pass ends it there: the run may be over
  // (quit on the end panel) before that pass comes.
  std::string ended = session.relocationEnded;
  if (ended.empty() && session.cutsceneStarted()) ended = "gameOver";
  return {{"cars", CarTripLog::TrafficCars()},
          {"nearPlayerMedian", Median(session.trafficNearPlayerSamples)},
          {"relocationEnded", ended.empty() ? JsonValue(nullptr) : JsonValue(ended)}};
}

void ReportTraffic() {
  if (const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) RunStats::Set("traffic", TrafficSection(*session));
}
