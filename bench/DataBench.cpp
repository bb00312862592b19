// Save-file costs: writing the profile (every cash change does, with fsync), the text form of a car
// profile, rebuilding the whole car list's generic profiles from their files (every mode change), and
// saving and loading a full profile set: the player profile and a profile for every car and police car.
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

namespace {
// The player profile and every catalogue vehicle, each with upgrades bought and parts painted, as a
// player who owns everything has them.
struct FullProfileSet {
  FullProfileSet() {
    profile.cashBalance = 123456;
    profile.totalSessionCount = 40;
    for (const char* file : {"cars.json", "police.json"})
      for (PlayerCar& car : Catalogue::LoadCars(Catalogue::Folder() / file).value_or(std::vector<PlayerCar>{})) {
        car.profile.speedForward.index = 3;
        car.profile.tirePart.index = 2;
        car.profile.tirePart.color = "0.8235294,0.1254902,0.0627451,1";
        car.profile.tireFriction = 0.8333333f;
        cars.push_back(std::move(car));
      }
  }
  void Save() const {
    DataManager::SaveData(profile, "P1", "Profile");
    for (const auto& car : cars) DataManager::SaveData(car.profile, "P1", car.templateName);
  }
  PlayerProfile profile;
  std::vector<PlayerCar> cars;
};
}  // namespace

// Every record of the set written once: text form, temporary file, fsync, backup link, rename each.
static void BM_DataSaveFullProfileSet(benchmark::State& state) {
  TempData data;
  FullProfileSet set;
  set.Save();  // from the second save on, every record also keeps its backup
  for (auto _ : state) {
    ++set.profile.cashBalance;
    set.Save();
  }
  state.counters["records"] = static_cast<double>(set.cars.size() + 1);
}
BENCHMARK(BM_DataSaveFullProfileSet)->Unit(benchmark::kMillisecond);

// What a start reads: the player profile, then both lists in generic form from their files.
static void BM_DataLoadFullProfileSet(benchmark::State& state) {
  TempData data;
  FullProfileSet set;
  set.Save();
  Engine::Init();
  auto* carList = GameObject::Create("CarList")->AddComponent<PlayerList_Cars>();
  auto* policeList = GameObject::Create("PoliceList")->AddComponent<PlayerList_Cars>();
  for (const auto& car : set.cars) (car.playerType == GameModeType::Police ? policeList : carList)->cars.push_back(car);
  for (auto _ : state) {
    benchmark::DoNotOptimize(DataManager::LoadOrRecover<PlayerProfile>("P1", "Profile", PlayerProfile{}));
    benchmark::DoNotOptimize(carList->ConvertToGeneric());
    benchmark::DoNotOptimize(policeList->ConvertToGeneric());
  }
  state.counters["records"] = static_cast<double>(set.cars.size() + 1);
  Engine::Shutdown();
}
BENCHMARK(BM_DataLoadFullProfileSet)->Unit(benchmark::kMicrosecond);
