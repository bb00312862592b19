#include "session/TrafficReport.h"

#include <algorithm>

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
  return {{"cars", CarTripLog::TrafficCars()},
          {"nearPlayerMedian", Median(session.trafficNearPlayerSamples)},
          {"relocationEnded", session.relocationEnded.empty() ? JsonValue(nullptr) : JsonValue(session.relocationEnded)}};
}

void ReportTraffic() {
  if (const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) RunStats::Set("traffic", TrafficSection(*session));
}
