#include "app/App.h"

#include <charconv>
#include <csignal>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunStats.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SystemClock.h"
#include "platform/core/Time.h"
#include "platform/sdk/DataFolder.h"
#include "platform/sdk/DataFolderLock.h"
#include "platform/sdk/MobileAds.h"
#include "scenes/Scenes.h"

namespace {
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) { stopSignal = signal; }

// One game per data folder: a second one started on it says so and does not start, so the two can never
// write over each other's saves and nothing the player does in a second window is quietly lost.
bool LockDataFolder() {
  long holder = 0;
  if (DataFolderLock::Acquire(&holder) != DataFolderLock::Result::Busy) return true;
  Log::Error("Another Wreckway" + (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
             " is using the data folder " + DataFolder::Path().string() +
             "; this one does not start, so that neither overwrites the other's saves");
  return false;
}
}  // namespace

void InstallStopSignals() {
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // started in the background or under nohup: left ignored
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART | SA_RESETHAND;  // a second signal ends the process at once
    sigaction(signal, &stop, nullptr);
  }
}

bool StartGame(const Options& options, bool headless) {
  if (!options.logFile.empty() && !Log::OpenFile(options.logFile)) return false;  // logged
  ConfigureGame(options);
  if (!LockDataFolder()) return false;
  EngineConfig config;
  config.headless = headless;
  config.seed = options.seed;
  // A scripted or screenshot run steps game time a frame at a time, as a headless run does, so its
  // input and pictures land at the same moments of the game however fast the machine draws.
  if (!headless && options.script.empty() && options.screenshot.empty()) config.clock = std::make_unique<SystemClock>();
  Engine::Init(std::move(config));
  RunStats::Clear();
  // Nobody sits at a run that plays itself: its full-screen ads close after their countdown.
  MobileAds::SetUnattended(headless || options.autopilot || !options.script.empty());
  RegisterScenes();

  // A game asked for straight away goes through the menu's managers, as the menu would (scene 1 carries
  // it on into the game).
  if (options.scene.empty()) return SceneManager::LoadScene(options.play.empty() ? 0 : 1);
  int index = -1;
  auto [p, ec] = std::from_chars(options.scene.data(), options.scene.data() + options.scene.size(), index);
  if (ec == std::errc() && p == options.scene.data() + options.scene.size()) return SceneManager::LoadScene(index);
  return SceneManager::LoadScene(options.scene);
}

bool ShouldQuit(const Options& options) {
  if (stopSignal != 0) {
    static bool told = false;
    if (!told) Log::Info(std::string("Stopping on ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM") + " as on a quit");
    told = true;
    return true;
  }
  if (Application::quitRequested()) return true;
  return options.quitAfter >= 0 && Time::unscaledTime() >= options.quitAfter - 1e-9;
}

int FinishGame(const Options& options, const RunReport& report) {
  CollectRunStats();
  int code = 0;
  if (!options.report.empty() && !report.Write(options.report)) code = 1;
  if (options.summary) std::fputs(report.Summary().c_str(), stdout);
  Engine::Shutdown();
  DataFolderLock::Release();
  Log::Flush();
  return code;
}
