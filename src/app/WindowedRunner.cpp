#include "app/WindowedRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/App.h"
#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "app/StartupTimer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/openal/OpenAlAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunStats.h"
#include "platform/core/Time.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Mesh.h"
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

/// Hands memory freed in bulk (a scene's build, meshes moved to the GPU, shader compiles) back to the
/// system, where the allocator would otherwise keep it for later.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

/// Tells when enough mesh arrays have been dropped since the last look (meshes of the city moved to the
/// GPU as they first come into view) that handing the freed memory back is worth its millisecond.
class ReleasedMeshes {
 public:
  static constexpr size_t kWorthBytes = size_t(4) << 20;
  bool WorthReturning() {
    if (Mesh::releasedBytes() - seen_ < kWorthBytes) return false;
    seen_ = Mesh::releasedBytes();
    return true;
  }

 private:
  size_t seen_ = Mesh::releasedBytes();
};

/// A machine too slow for the target frame rate gives up detail in steps: first the sun's shadows, then
/// render resolution (screen cameras drawn smaller and scaled up, the UI kept sharp), never below half.
/// A step is taken after the frames have settled from the start or the last step, when the median of the
/// last frames' work is well over the frame period. Runs on stepped game time take no steps, so their
/// pictures come out the same on any machine of a kind.
class SlowFrameGuard {
 public:
  explicit SlowFrameGuard(bool mayAdapt) : mayAdapt_(mayAdapt) {}
  void Add(double workSeconds) {
    if (!StepLeft()) return;
    recent_.push_back(static_cast<float>(workSeconds));
    if (recent_.size() < kFrames) return;
    std::vector<float> sorted = recent_;
    recent_.clear();
    const double now = Time::unscaledTime();
    if (now < changedAt_ + kSettleSeconds) return;
    std::nth_element(sorted.begin(), sorted.begin() + kFrames / 2, sorted.end());
    const double median = sorted[kFrames / 2], period = 1.0 / std::max(1, Application::targetFrameRate);
    if (median <= kSlack * period) return;
    const std::string took = "Frames take " + std::to_string(static_cast<int>(median * 1000.0 + 0.5)) + " ms: ";
    changedAt_ = now;
    if (!givenUp_ && RenderSettings::shadowDistance > 0.0f) {
      givenUp_ = true;
      offAt_ = now;
      RenderSettings::shadowDistance = 0.0f;
      Log::Info(took + "sun shadows off to keep the game moving");
      return;
    }
    RenderSettings::renderScale = NextScale(RenderSettings::renderScale);
    char scale[16];
    std::snprintf(scale, sizeof scale, "%.2g", static_cast<double>(RenderSettings::renderScale));
    Log::Info(took + "render scale down to " + scale + " to keep the game moving");
  }
  bool gaveUp() const { return givenUp_; }
  double offAt() const { return offAt_; }

 private:
  static constexpr size_t kFrames = 60;
  static constexpr double kSettleSeconds = 3.0;
  static constexpr double kSlack = 1.5;
  static float NextScale(float scale) {
    for (float step : {0.75f, 0.6f, 0.5f}) {
      if (step < scale - 0.001f) return step;
    }
    return scale;
  }
  bool StepLeft() const {
    if (!mayAdapt_) return false;
    if (!givenUp_ && RenderSettings::shadowDistance > 0.0f) return true;
    return NextScale(RenderSettings::renderScale) < RenderSettings::renderScale;
  }
  bool mayAdapt_;
  std::vector<float> recent_;
  bool givenUp_ = false;
  double offAt_ = 0.0, changedAt_ = 0.0;
};

/// A device that draws on the CPU (a software GL) cannot keep up with the game's full detail: it starts at
/// the lowest, where the game still plays and reads the same: light worked out per vertex, no sun
/// shadows, the world drawn at half the window's resolution (the UI stays sharp), small details of the
/// city left out a little nearer, and the world shown a frame behind so that the GL draws it while the
/// game works out the next frame.
void StartAtDeviceDetail() {
  if (!Graphics::backend().softwareRasterizer()) return;
  RenderSettings::pixelLighting = false;
  RenderSettings::shadowDistance = 0.0f;
  RenderSettings::renderScale = 0.5f;
  RenderSettings::detailDistance = 80.0f;
  RenderSettings::modelDetail = 0.5f;
  RenderSettings::worldFrameBehind = true;
  Log::Info("This device draws on the CPU: starting at low detail (light per vertex, no sun shadows, half resolution, "
            "plainer cars, the world shown a frame behind)");
}

/// What the backend drew frame by frame, for the run report's "render" section.
class FrameRenderStats {
 public:
  void Add(const RenderStats& s, double presentSeconds) {
    drawCalls_.push_back(static_cast<float>(s.drawCalls));
    triangles_.push_back(static_cast<float>(s.triangles));
    passes_.push_back(static_cast<float>(s.passes));
    stateChanges_.push_back(static_cast<float>(s.stateChanges));
    presentMs_.push_back(static_cast<float>(presentSeconds * 1000.0));
  }
  void Publish(const SlowFrameGuard& guard) {
    if (presentMs_.empty()) return;
    RunStats::Set("render", {{"backend", Graphics::backend().name()},
                             {"sunShadows", RenderSettings::shadowDistance > 0.0f},
                             {"sunShadowsOffAtSeconds", guard.gaveUp() ? std::round(guard.offAt() * 10.0) / 10.0 : 0.0},
                             {"renderScale", std::round(static_cast<double>(RenderSettings::renderScale) * 100.0) / 100.0},
                             {"drawCallsMedian", Percentile(drawCalls_, 0.5)},
                             {"drawCallsMax", *std::max_element(drawCalls_.begin(), drawCalls_.end())},
                             {"trianglesMedian", Percentile(triangles_, 0.5)},
                             {"passesMedian", Percentile(passes_, 0.5)},
                             {"stateChangesMedian", Percentile(stateChanges_, 0.5)},
                             {"presentMsMedian", std::round(Percentile(presentMs_, 0.5) * 1000.0) / 1000.0}});
  }

 private:
  std::vector<float> drawCalls_, triangles_, passes_, stateChanges_, presentMs_;
};

}  // namespace

int RunWindowed(const Options& options) {
  WindowSettings settings;
  settings.width = options.width;
  settings.height = options.height;
  // A scripted, screenshot or measured run paces itself; vsync would tie it to a display that may not
  // exist, and a measured frame would include waiting for the display.
  settings.vsync = options.script.empty() && options.screenshot.empty() && options.report.empty();
  // A run that follows a script it cannot read fails before it opens anything, as a bad scene does.
  Script script;
  if (!options.script.empty() && !script.Load(options.script)) return 2;
  std::unique_ptr<Window> window = Window::Open(settings);
  if (!window && (!options.screenshot.empty() || !options.script.empty())) {
    Log::Error("No window could be opened: the screenshot or script this run asks for cannot be honoured");
    return 2;
  }
  if (!window) {
    Log::Warning("No window could be opened: running headless");
    Options headless = options;
    headless.headless = true;
    return RunHeadless(headless);
  }
  Graphics::SetBackend(&window->backend());
  StartAtDeviceDetail();
  Screen::SetSize(window->width(), window->height());

  int code = 0;
  if (!StartGame(options, false)) {
    Engine::Shutdown();
    code = 2;
  } else {
    // A windowed game is heard through the sound card when there is one (else it stays on the silent one).
    if (auto device = OpenAlAudioBackend::OpenDevice()) AudioSystem::Get().UseBackend(std::move(device));
    RunReport report;
    report.Begin(options);
    bool shotTaken = options.screenshot.empty() || options.screenshotAt < 0;
    using WallClock = std::chrono::steady_clock;
    auto nextFrame = WallClock::now();
    std::vector<std::string> shots;
    FrameRenderStats renderStats;
    // Stepped game time keeps the detail it starts with (the same pictures on any machine of a kind).
    SlowFrameGuard slowGuard(Engine::simulatedClock() == nullptr);
    ReleasedMeshes releasedMeshes;
    StartupTimer startup;
    int framesShown = 0;
    while (!ShouldQuit(options)) {
      if (!window->PumpEvents()) break;
      Screen::SetSize(window->width(), window->height());
      const double period = 1.0 / std::max(1, Application::targetFrameRate);
      if (SimulatedClock* stepped = Engine::simulatedClock()) stepped->Advance(period);
      // Actions due by the coming frame's time are fed before it runs, as device events would be.
      const double gameNow = Engine::clock().NowSeconds();
      script.Run(gameNow, shots);
      const bool shotDue = !shotTaken && gameNow >= options.screenshotAt;
      // A screenshot holds the frame it is taken in, not the picture of the one before.
      if (shotDue || !shots.empty()) Graphics::backend().ShowNextFrameInStep();
      double start = WallSeconds();
      Engine::Frame();
      double drawn = WallSeconds();
      if (Input::GetKeyDown(KeyCode::F11)) window->SetFullscreen(!window->fullscreen());
      if (Input::GetKeyDown(KeyCode::F12)) shots.push_back(ScreenshotName());
      if (shotDue) {
        shots.push_back(options.screenshot);
        shotTaken = true;
      }
      for (const std::string& path : shots) {
        if (!Graphics::SaveScreenshot(path)) code = 1;
      }
      shots.clear();
      double shotsDone = WallSeconds();
      window->Present();
      // A frame's work is the engine's frame (with the swap of the frame before) and the hand-off of its
      // own, not the screenshots or the pacing. A GL that draws on the CPU draws on its own threads
      // meanwhile; the frame waits for them where it needs what they drew (the swap, a picture in step).
      double presented = WallSeconds();
      startup.FramePresented(presented);
      report.AddFrame((drawn - start) + (presented - shotsDone));
      renderStats.Add(Graphics::backend().lastFrameStats(), presented - shotsDone);
      const bool hadShadows = !slowGuard.gaveUp();
      const float hadScale = RenderSettings::renderScale;
      slowGuard.Add((drawn - start) + (presented - shotsDone));
      // After the load's first frames, after a step of the slow-frame guard (the shadow map or the render
      // targets of the old scale are gone), and after a batch of meshes moved to the GPU.
      const bool settingsStepped = (hadShadows && slowGuard.gaveUp()) || hadScale != RenderSettings::renderScale;
      const bool meshesMoved = releasedMeshes.WorthReturning();
      if (++framesShown == 2 || settingsStepped || meshesMoved) ReturnFreedMemory();
      // Pace to the target frame rate; after a long stall start again from now instead of racing. A run on
      // stepped game time goes as fast as it can draw.
      if (Engine::simulatedClock()) continue;
      auto wallPeriod = std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(period));
      nextFrame += wallPeriod;
      auto now = WallClock::now();
      if (nextFrame > now) {
        std::this_thread::sleep_until(nextFrame);
      } else if (now - nextFrame > wallPeriod * 4) {
        nextFrame = now;
      }
    }
    window->FinishPresent();
    renderStats.Publish(slowGuard);
    if (!shotTaken) {
      Log::Error("Quit before the screenshot time: no picture written to " + options.screenshot);
      code = 1;
    }
    int finish = FinishGame(options, report);
    if (finish != 0) code = finish;
  }
  // Every GPU object died with the engine's objects; the context goes last.
  Graphics::SetBackend(nullptr);
  window.reset();
  return code;
}
