// A whole game, headless, as `--play MODE --car 0 --autopilot --game-time 120` plays it: the menu's
// managers, the gameplay scene in the city, the countdown, two minutes on the clock under the autopilot,
// the end sequence and the payout. One iteration is one frame at the gameplay scene's 30 frames a second;
// the counters give the frame rate on the wall clock, the median and 99th percentile of the work per
// frame, and how the game went.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FrameRecorder.h"
#include "app/App.h"
#include "app/RunReport.h"
#include "platform/core/Engine.h"
#include "platform/core/RunStats.h"
#include "platform/core/Time.h"
#include "scenes/Scenes.h"

static void BM_GameRun(benchmark::State& state, const char* mode) {
  const auto dataDir = std::filesystem::temp_directory_path() / "wreckway-bench-game";
  std::filesystem::remove_all(dataDir);
  Options options;
  options.headless = true;
  options.play = mode;
  options.car = 0;
  options.autopilot = true;
  options.gameTime = 120.0;
  options.seed = 1;
  options.dataDir = dataDir.string();
  if (!StartGame(options, true)) {
    state.SkipWithError("the game did not start");
    return;
  }
  SimulatedClock* clock = Engine::simulatedClock();
  FrameRecorder frames(state);
  for (auto _ : state) {
    clock->Advance(1.0 / std::max(1, Application::targetFrameRate));
    frames.Frame();
  }
  frames.Report(state);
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
  Engine::Shutdown();
  std::filesystem::remove_all(dataDir);
}
// 130 s of the program's clock at 30 frames a second: the countdown, the 120 s game, its end and payout.
BENCHMARK_CAPTURE(BM_GameRun, FreeRoam, "FreeRoam")->Iterations(3900)->Unit(benchmark::kMillisecond);
