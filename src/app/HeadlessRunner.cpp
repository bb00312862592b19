#include "app/HeadlessRunner.h"

#include <string>
#include <vector>

#include "app/App.h"
#include "app/Script.h"
#include "app/StartupTimer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

int RunHeadless(const Options& options) {
  // A run that follows a script it cannot read fails before it starts, as a bad scene does.
  Script script;
  if (!options.script.empty() && !script.Load(options.script)) return 2;
  if (!StartGame(options, true)) {
    Engine::Shutdown();
    return 2;
  }
  RunReport report;
  report.Begin(options);
  SimulatedClock* clock = Engine::simulatedClock();
  std::vector<std::string> shots;
  StartupTimer startup;
  while (!ShouldQuit(options)) {
    clock->Advance(1.0 / std::max(1, Application::targetFrameRate));
    // The script is timed on the program's clock, as in a windowed run: actions due by this frame first.
    script.Run(clock->NowSeconds(), shots);
    for (const std::string& shot : shots) Log::Error("Screenshot skipped (a headless run draws nothing): " + shot);
    shots.clear();
    double start = WallSeconds();
    Engine::Frame();
    report.AddFrame(WallSeconds() - start);
    startup.FramePresented(WallSeconds());
  }
  return FinishGame(options, report);
}
