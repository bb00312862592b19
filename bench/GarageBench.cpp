// What browsing the garage costs: one press of the next-vehicle arrow (the car on show destroyed, the next
// one built from its template and switched into the showroom role, the view refreshed) and the frame that
// follows, headless. Each iteration is one press and one frame; /1 browses the whole car list round, /0
// presses nothing (the frame of the showroom with a turning car).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Catalogue.h"
#include "data/ModeManager.h"
#include "garage/GarageViews.h"
#include "garage/MainMenuManager.h"
#include "garage/VehicleSelectionView.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/DataFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_GarageBrowse(benchmark::State& state) {
  const bool press = state.range(0) != 0;
  Log::SetConsole(false);
  std::string folder = (std::filesystem::temp_directory_path() / "wreckway-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) state.SkipWithError("no temporary folder");
  DataFolder::SetOverride(folder);
  Engine::Init();
  VehicleSelectionView* selection = nullptr;
  {
    WakeBatch batch;
    Catalogue::CreateManagers();
    BuildShowroom();
    Canvas* canvas = ui::CreateCanvas("Menu");
    selection = static_cast<VehicleSelectionView*>(BuildVehicleSelectionView(canvas->transform()));
    auto* menu = GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>();
    menu->allMenuViews = {selection};
  }
  Engine::simulatedClock()->Advance(kFrame);
  Engine::Frame();
  ModeManager::Instance()->SetActiveModeIndex(GameMode::FreeRoam);
  selection->Init();
  for (auto _ : state) {
    if (press) selection->OnPositiveIndexButtonClicked();
    Engine::simulatedClock()->Advance(kFrame);
    Engine::Frame();
  }
  Engine::Shutdown();
  DataFolder::SetOverride({});
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(BM_GarageBrowse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
