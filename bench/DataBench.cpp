// Save-file costs: writing the profile (every cash change does, with fsync), the text form of a car
// profile, and rebuilding the whole car list's generic profiles from their files (every mode change).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "data/Catalogue.h"
#include "data/DataManager.h"
#include "data/PlayerList_Cars.h"
#include "data/PlayerProfile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/DataFolder.h"

namespace {

struct TempData {
  TempData() {
    Log::SetConsole(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "wreckway-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
    DataFolder::SetOverride(path);
  }
  ~TempData() {
    DataFolder::SetOverride({});
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

}  // namespace

// One profile save: text form, temporary file, fsync, backup link, rename.
static void BM_DataSaveProfile(benchmark::State& state) {
  TempData data;
  PlayerProfile profile;
  for (auto _ : state) {
    ++profile.cashBalance;
    benchmark::DoNotOptimize(DataManager::SaveData(profile, "P1", "Profile"));
  }
}
BENCHMARK(BM_DataSaveProfile)->Unit(benchmark::kMicrosecond);

static void BM_DataCarProfileTextRoundTrip(benchmark::State& state) {
  CarProfile profile;
  profile.tirePart.color = "0.25,0.5,1,1";
  for (auto _ : state) {
    const std::string text = DataManager::ToJson(profile);
    benchmark::DoNotOptimize(DataManager::FromJson<CarProfile>(text));
  }
}
BENCHMARK(BM_DataCarProfileTextRoundTrip)->Unit(benchmark::kMicrosecond);

// The catalogue's car list with every car owned (a profile file each), converted to generic form.
static void BM_DataCarListToGeneric(benchmark::State& state) {
  TempData data;
  Engine::Init();
  auto* list = GameObject::Create("CarList")->AddComponent<PlayerList_Cars>();
  list->cars = Catalogue::LoadCars(Catalogue::Folder() / "cars.json").value_or(std::vector<PlayerCar>{});
  for (const auto& car : list->cars) DataManager::SaveData(car.profile, "P1", car.templateName);
  for (auto _ : state) benchmark::DoNotOptimize(list->ConvertToGeneric());
  state.counters["cars"] = static_cast<double>(list->cars.size());
  Engine::Shutdown();
}
BENCHMARK(BM_DataCarListToGeneric)->Unit(benchmark::kMicrosecond);

static void BM_DataCarProfileWrite(benchmark::State& state) {
  CarProfile profile;
  for (auto _ : state) benchmark::DoNotOptimize(DataManager::ToJson(profile));
}
BENCHMARK(BM_DataCarProfileWrite)->Unit(benchmark::kMicrosecond);
