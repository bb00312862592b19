// Frame cost of the Gallery scene with 2,000 extra crates and 200 extra widgets at 1280x720: culling,
// batching and UI building (the null backend counting the draw lists: /1), a headless frame that builds
// no draw lists (/0), and the whole frame drawn by the GL backend (run it under
// Xvfb, or with SDL_VIDEODRIVER=offscreen, for Mesa's software renderer). Counters: draw calls,
// instances and triangles per frame, UI widgets laid out; the GL run also gives the median and 99th
// percentile of its frame times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Window.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GalleryScene.h"

namespace {

void LoadBenchGallery() {
  SceneManager::RegisterScene(90, "GalleryBench", [] { BuildGallerySceneWith({2000, 200}); });
  SceneManager::LoadScene(90);
  Engine::simulatedClock()->Advance(1.0 / 60.0);
  Engine::Frame();
}

void Step() {
  Engine::simulatedClock()->Advance(1.0 / 60.0);
  Engine::Frame();
}

void Report(benchmark::State& state) {
  const RenderStats& s = Graphics::lastFrameStats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["instances"] = s.instances;
  state.counters["triangles"] = s.triangles;
  state.counters["widgets"] = static_cast<double>(UiSystem::Get().widgetCount());
}

void BM_GalleryFrameNullBackend(benchmark::State& state) {
  Log::SetConsole(false);
  const std::unique_ptr<RenderBackend> counting = CreateNullBackend(/*countDraws=*/true);
  if (state.range(0) != 0) Graphics::SetBackend(counting.get());
  Engine::Init(EngineConfig{});
  Screen::SetSize(1280, 720);
  LoadBenchGallery();
  for (auto _ : state) Step();
  Report(state);
  Engine::Shutdown();
  Graphics::SetBackend(nullptr);
}
BENCHMARK(BM_GalleryFrameNullBackend)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GalleryFrameGl(benchmark::State& state) {
  Log::SetConsole(false);
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowSettings ws;
  ws.vsync = false;
  std::unique_ptr<Window> window = Window::Open(ws);
  if (!window) {
    state.SkipWithError("no GL window");
    return;
  }
  Engine::Init(EngineConfig{});
  Graphics::SetBackend(&window->backend());
  Screen::SetSize(window->width(), window->height());
  LoadBenchGallery();
  window->Present();
  std::vector<double> frameMs;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Step();
    window->Present();  // the software renderer finishes the frame here
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  Report(state);
  if (!frameMs.empty()) {
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["frameMsMedian"] = frameMs[frameMs.size() / 2];
    state.counters["frameMsP99"] = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
  }
  state.SetLabel(window->rendererName());
  Engine::Shutdown();
  Graphics::SetBackend(nullptr);
}
BENCHMARK(BM_GalleryFrameGl)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
