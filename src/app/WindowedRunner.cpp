#include "app/WindowedRunner.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "app/App.h"
#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Window.h"
#include "platform/input/Input.h"
#include "platform/sdk/DataFolder.h"

namespace {

std::string ScreenshotName() {
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
  DataFolder::EnsureExists();
  return (DataFolder::Path() / ("screenshot-" + std::string(stamp) + ".png")).string();
}

}  // namespace

int RunWindowed(const Options& options) {
  WindowSettings settings;
  settings.width = options.width;
  settings.height = options.height;
  // A scripted or screenshot run paces itself; vsync would tie it to a display that may not exist.
  settings.vsync = options.script.empty() && options.screenshot.empty();
  std::unique_ptr<Window> window = Window::Open(settings);
  if (!window) {
    Log::Warning("No window could be opened: running headless");
    Options headless = options;
    headless.headless = true;
    return RunHeadless(headless);
  }
  Graphics::SetBackend(&window->backend());
  Screen::SetSize(window->width(), window->height());

  int code = 0;
  if (!StartGame(options, false)) {
    Engine::Shutdown();
    code = 2;
  } else {
    Script script;
    if (!options.script.empty()) script.Load(options.script);
    RunReport report;
    report.Begin(options);
    bool shotTaken = options.screenshot.empty() || options.screenshotAt < 0;
    using Clock = std::chrono::steady_clock;
    auto nextFrame = Clock::now();
    std::vector<std::string> shots;
    while (!ShouldQuit(options)) {
      if (!window->PumpEvents()) break;
      Screen::SetSize(window->width(), window->height());
      // Actions due by the coming frame's time are fed before it runs, as device events would be.
      script.Run(Engine::clock().NowSeconds(), shots);
      double start = WallSeconds();
      Engine::Frame();
      report.AddFrame(WallSeconds() - start);
      if (Input::GetKeyDown(KeyCode::F11)) window->SetFullscreen(!window->fullscreen());
      if (Input::GetKeyDown(KeyCode::F12)) shots.push_back(ScreenshotName());
      if (!shotTaken && Time::unscaledTime() >= options.screenshotAt) {
        shots.push_back(options.screenshot);
        shotTaken = true;
      }
      for (const std::string& path : shots) {
        if (!Graphics::SaveScreenshot(path)) code = 1;
      }
      shots.clear();
      window->Present();
      // Pace to the target frame rate; after a long stall start again from now instead of racing.
      auto period = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / std::max(1, Application::targetFrameRate)));
      nextFrame += period;
      auto now = Clock::now();
      if (nextFrame > now) {
        std::this_thread::sleep_until(nextFrame);
      } else if (now - nextFrame > period * 4) {
        nextFrame = now;
      }
    }
    if (!shotTaken) Log::Warning("Quit before the screenshot time: " + options.screenshot);
    int finish = FinishGame(options, report);
    if (finish != 0) code = finish;
  }
  // Every GPU object died with the engine's objects; the context goes last.
  Graphics::SetBackend(nullptr);
  window.reset();
  return code;
}
