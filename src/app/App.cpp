#include "app/App.h"

#include <charconv>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunStats.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SystemClock.h"
#include "platform/core/Time.h"
#include "scenes/Scenes.h"

bool StartGame(const Options& options, bool headless) {
  if (!options.logFile.empty()) Log::OpenFile(options.logFile);
  ConfigureGame(options);
  EngineConfig config;
  config.headless = headless;
  config.seed = options.seed;
  // A scripted or screenshot run steps game time a frame at a time, as a headless run does, so its
  // input and pictures land at the same moments of the game however fast the machine draws.
  if (!headless && options.script.empty() && options.screenshot.empty()) config.clock = std::make_unique<SystemClock>();
  Engine::Init(std::move(config));
  RunStats::Clear();
  RegisterScenes();

  if (options.scene.empty()) return SceneManager::LoadScene(0);
  int index = -1;
  auto [p, ec] = std::from_chars(options.scene.data(), options.scene.data() + options.scene.size(), index);
  if (ec == std::errc() && p == options.scene.data() + options.scene.size()) return SceneManager::LoadScene(index);
  return SceneManager::LoadScene(options.scene);
}

bool ShouldQuit(const Options& options) {
  if (Application::quitRequested()) return true;
  return options.quitAfter >= 0 && Time::unscaledTime() >= options.quitAfter - 1e-9;
}

int FinishGame(const Options& options, const RunReport& report) {
  CollectRunStats();
  int code = 0;
  if (!options.report.empty() && !report.Write(options.report)) code = 1;
  if (options.summary) std::fputs(report.Summary().c_str(), stdout);
  Engine::Shutdown();
  Log::Flush();
  return code;
}
