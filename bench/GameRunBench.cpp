// A whole game, headless, as `--play MODE --car 0 --autopilot --game-time S` plays it: the menu's
// managers, the gameplay scene in the city, the countdown, the game on the clock under the autopilot,
// the end sequence and the payout. One iteration is one frame at the gameplay scene's 30 frames a second;
// the counters give the frame rate on the wall clock, the median and 99th percentile of the work per
// frame (the simulation's milliseconds per frame), and how the game went.
//
// FreeRoam plays two minutes. PoliceRun plays three with five police cars chasing, its argument being
// the traffic cap set on the session manager once the scene is up (the game's cap is 25; 100 shows how
// the cost grows with traffic). PlayerPolice plays three, hunting offenders. Run it beside the per-car
// physics figures:
//   wreckway_bench --benchmark_filter='BM_GameRun/PoliceRun|BM_VehicleStep|BM_BulletRaycastVehicleStep'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FrameRecorder.h"
#include "app/App.h"
#include "app/RunReport.h"
#include "city/CityGenerator.h"
#include "platform/core/Engine.h"
#include "platform/core/RunStats.h"
#include "platform/core/Time.h"
#include "scenes/Scenes.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"

namespace {

/// The police run's own traffic cap.
constexpr int kGameTrafficCap = 25;
/// Beyond the game's cap, the game's own pace (eight cars at "GO!", then one every 5 s and one per car
/// wrecked) fills the city to about 50 cars in three minutes: the benchmark asks for one more car every
/// quarter second of the game until the cap is reached, and the city has twice the cap in spawn points,
/// because a point once used stays taken until the population is full.
constexpr double kExtraTrafficEverySeconds = 0.25;
constexpr int kSpawnPointsPerCar = 2;

/// The police run's traffic cap, set once its session manager is up. Returns true once applied.
bool ApplyPoliceRunSettings(int trafficCap) {
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!session) return false;
  session->maxAiCars = trafficCap;
  return true;
}

}  // namespace

// `trafficCapArgument`: the benchmark's argument is the traffic cap to set once the scene is up.
static void BM_GameRun(benchmark::State& state, const char* mode, double gameSeconds, bool trafficCapArgument) {
  const auto dataDir = std::filesystem::temp_directory_path() / "wreckway-bench-game";
  std::filesystem::remove_all(dataDir);
  Options options;
  options.headless = true;
  options.play = mode;
  options.car = 0;
  options.autopilot = true;
  options.gameTime = gameSeconds;
  options.seed = 1;
  options.dataDir = dataDir.string();
  const int trafficCap = trafficCapArgument ? static_cast<int>(state.range(0)) : -1;
  if (trafficCap >= 0) {
    // Five stars from the start through the game's own --wanted 5: five police cars chasing.
    options.wanted = 5;
    // A population beyond the game's cap needs as many traffic spawn points as cars, more than the
    // city's own file gives; the game's cap plays the game's city.
    if (trafficCap > kGameTrafficCap) CityGenerator::SetMinimumTrafficSpawnPoints(kSpawnPointsPerCar * trafficCap);
  }
  const bool started = StartGame(options, true);
  if (!started) {
    CityGenerator::SetMinimumTrafficSpawnPoints(0);
    state.SkipWithError("the game did not start");
    return;
  }
  SimulatedClock* clock = Engine::simulatedClock();
  FrameRecorder frames(state);
  bool applied = trafficCap < 0;
  double trafficSum = 0.0;
  int trafficMax = 0, trafficFrames = 0;
  double nextExtraCar = -1.0;
  for (auto _ : state) {
    // Outside the timed frame: looking for the session manager scans the scene until it is there.
    if (!applied) applied = ApplyPoliceRunSettings(trafficCap);
    clock->Advance(1.0 / std::max(1, Application::targetFrameRate));
    // Inside it: the extra car is part of the frame it is spawned in.
    frames.Frame([&] {
      if (trafficCap <= kGameTrafficCap || !applied) return;
      FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
      GameManager* game = GameManager::Instance();
      if (!session || !game || !game->inGame) return;
      if (nextExtraCar < 0.0) nextExtraCar = Time::time();
      if (Time::time() < nextExtraCar || session->currentAiCars >= trafficCap) return;
      nextExtraCar = Time::time() + kExtraTrafficEverySeconds;
      session->RepeatingSpawnAI();
    });
    if (trafficCap >= 0 && applied) {
      if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) {
        trafficSum += session->currentAiCars;
        trafficMax = std::max(trafficMax, session->currentAiCars);
        ++trafficFrames;
      }
    }
  }
  frames.Report(state);
  if (trafficCap >= 0) {
    state.counters["trafficCap"] = trafficCap;
    state.counters["trafficCarsMean"] = trafficFrames > 0 ? trafficSum / trafficFrames : 0.0;
    state.counters["trafficCarsMax"] = trafficMax;
  }
  state.counters["simSeconds"] = Time::unscaledTime();
  CollectRunStats();
  if (const JsonValue* session = RunStats::Get().Find("session")) {
    const JsonValue* result = session->Find("result");
    state.counters["won"] = result && result->AsString() && *result->AsString() == "won" ? 1.0 : 0.0;
    if (const JsonValue* payout = session->Find("payoutSeconds"); payout && payout->AsNumber())
      state.counters["payoutSeconds"] = *payout->AsNumber();
  }
  if (const JsonValue* player = RunStats::Get().Find("player"))
    if (const JsonValue* distance = player->Find("distanceMeters"); distance && distance->AsNumber())
      state.counters["distanceMeters"] = *distance->AsNumber();
  if (const JsonValue* police = RunStats::Get().Find("police"))
    if (const JsonValue* cars = police->Find("cars"); cars && cars->IsArray())
      state.counters["policeCars"] = static_cast<double>(cars->Items().size());
  Engine::Shutdown();
  CityGenerator::SetMinimumTrafficSpawnPoints(0);
  std::filesystem::remove_all(dataDir);
}
// 130 s of the program's clock at 30 frames a second: the countdown, the 120 s game, its end and payout.
BENCHMARK_CAPTURE(BM_GameRun, FreeRoam, "FreeRoam", 120.0, false)->Iterations(3900)->Unit(benchmark::kMillisecond);
// 190 s: the countdown, the 180 s delivery game under the autopilot, its end and payout.
BENCHMARK_CAPTURE(BM_GameRun, Delivery, "Delivery", 180.0, false)->Iterations(5700)->Unit(benchmark::kMillisecond);
// 190 s: the countdown, the 180 s game, its end and payout; traffic caps of 25 and 100.
BENCHMARK_CAPTURE(BM_GameRun, PoliceRun, "PoliceRun", 180.0, true)
    ->Arg(25)
    ->Arg(100)
    ->Iterations(5700)
    ->Unit(benchmark::kMillisecond);
// 190 s: the countdown, the 180 s survival game under five police cars (its own rules: no traffic), the
// end and payout; a wreck before the clock leaves the rest on the end panel, as in the police run.
BENCHMARK_CAPTURE(BM_GameRun, Survival, "Survival", 180.0, false)->Iterations(5700)->Unit(benchmark::kMillisecond);
// 190 s of the police patrol: the countdown, the 180 s game hunting offender after offender, end and payout.
BENCHMARK_CAPTURE(BM_GameRun, PlayerPolice, "PlayerPolice", 180.0, false)->Iterations(5700)->Unit(benchmark::kMillisecond);
