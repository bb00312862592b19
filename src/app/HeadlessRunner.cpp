#include "app/HeadlessRunner.h"

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

int RunHeadless(const Options& options) {
  if (!StartGame(options, true)) {
    Engine::Shutdown();
    return 2;
  }
  RunReport report;
  report.Begin(options);
  SimulatedClock* clock = Engine::simulatedClock();
  while (!ShouldQuit(options)) {
    clock->Advance(1.0 / std::max(1, Application::targetFrameRate));
    double start = WallSeconds();
    Engine::Frame();
    report.AddFrame(WallSeconds() - start);
  }
  return FinishGame(options, report);
}
