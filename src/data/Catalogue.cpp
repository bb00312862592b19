/*
 * Reads the JSON catalogue files through one shared loader and hands their lists to callers. The
 * three Load functions tell a failed read from an empty list by returning nothing, while the
 * functions built on them treat a failed read as an empty list. Nothing is cached, so each call
 * reads its files again.
 */
#include "data/Catalogue.h"

#include <algorithm>

#include "data/DataManager.h"
#include "platform/core/Assets.h"
#include "data/ModeManager.h"
#include "data/PlayerListManager.h"
#include "data/PlayerList_Cars.h"
#include "data/ProfileManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sdk/AtomicFile.h"

namespace {
// The wrapper gives the file's top-level object a record type: its one member name is the key that
// holds the list. The two structs below do the same for their files.
struct CarListFile {
  std::vector<PlayerCar> cars;
  static constexpr auto Fields() { return std::tuple{RecordField("cars", &CarListFile::cars)}; }
};
struct ModesFile {
  std::vector<ModeSettings> modeSettings;
  static constexpr auto Fields() { return std::tuple{RecordField("modeSettings", &ModesFile::modeSettings)}; }
};
struct TemplatesFile {
  std::vector<VehicleTemplateEntry> templates;
  static constexpr auto Fields() { return std::tuple{RecordField("templates", &TemplatesFile::templates)}; }
};

// Two failures end the load with nothing: text that cannot be read and text that ReadInto rejects.
// Problems in the report are only logged, and the record is still returned with whatever was read.
template <class File>
std::optional<File> LoadAsset(const std::filesystem::path& file) {
  std::string error;
  auto text = AtomicFile::ReadAll(file, &error);
  if (!text) {
    Log::Error("Catalogue: cannot read " + file.filename().string() + ": " + error);
    return std::nullopt;
  }
  File data;
  ReadReport report;
  if (!DataManager::ReadInto(*text, data, report, error)) {
    Log::Error("Catalogue: " + file.filename().string() + " is not a catalogue file: " + error);
    return std::nullopt;
  }
  for (const auto& problem : report.problems)
    Log::Error("Catalogue: " + file.filename().string() + ", " + problem);
  return data;
}
}  // namespace

std::filesystem::path Catalogue::Folder() { return Assets::Path("catalogue"); }

std::optional<std::vector<PlayerCar>> Catalogue::LoadCars(const std::filesystem::path& file) {
  auto data = LoadAsset<CarListFile>(file);
  if (!data) return std::nullopt;
  return std::move(data->cars);
}

std::optional<std::vector<ModeSettings>> Catalogue::LoadModes(const std::filesystem::path& file) {
  auto data = LoadAsset<ModesFile>(file);
  if (!data) return std::nullopt;
  return std::move(data->modeSettings);
}

std::optional<std::vector<VehicleTemplateEntry>> Catalogue::LoadTemplates(const std::filesystem::path& file) {
  auto data = LoadAsset<TemplatesFile>(file);
  if (!data) return std::nullopt;
  return std::move(data->templates);
}

std::vector<std::string> Catalogue::RequiredTemplatePaths() {
  const auto cars = LoadCars(Folder() / "cars.json").value_or(std::vector<PlayerCar>{});
  const auto police = LoadCars(Folder() / "police.json").value_or(std::vector<PlayerCar>{});
  const auto modes = LoadModes(Folder() / "modes.json").value_or(std::vector<ModeSettings>{});
  // The set sorts the paths and drops repeats: a mode whose modeTemplateDir is "Vehicles" would
  // give the same paths as the car loop above.
  std::set<std::string> paths;
  for (const auto& car : cars) paths.insert("Player/Vehicles/" + car.templateName);
  for (const auto& car : police) paths.insert("Player/Police/" + car.templateName);
  for (const auto& mode : modes) {
    // Any player type other than Police takes the car list here.
    const auto& list = mode.playerType == GameModeType::Police ? police : cars;
    for (const auto& car : list) paths.insert("Player/" + mode.modeTemplateDir + "/" + car.templateName);
  }
  return {paths.begin(), paths.end()};
}

int Catalogue::CarCountOfMode(GameMode mode) {
  const auto modes = LoadModes(Folder() / "modes.json").value_or(std::vector<ModeSettings>{});
  const auto settings = std::find_if(modes.begin(), modes.end(), [&](const ModeSettings& m) { return m.gameMode == mode; });
  if (settings == modes.end()) return 0;
  // This check has to come before the file is chosen, because the next line would send any kind
  // that is not Police to cars.json.
  if (settings->playerType != GameModeType::Car && settings->playerType != GameModeType::Police) return 0;
  const char* file = settings->playerType == GameModeType::Police ? "police.json" : "cars.json";
  return static_cast<int>(LoadCars(Folder() / file).value_or(std::vector<PlayerCar>{}).size());
}

void Catalogue::CreateManagers() {
  GameObject::Create("ProfileManager")->AddComponent<ProfileManager>();

  auto* modes = GameObject::Create("ModeManager")->AddComponent<ModeManager>();
  // A duplicate manager is already marked destroyed when AddComponent returns, so it is left
  // unfilled and its file is not read.
  if (!modes->IsDestroyed()) modes->modeSettings = LoadModes(Folder() / "modes.json").value_or(std::vector<ModeSettings>{});

  GameObject* listsObject = GameObject::Create("PlayerListManager");
  auto* lists = listsObject->AddComponent<PlayerListManager>();
  // Leaving here keeps a duplicate from getting child lists of its own.
  if (lists->IsDestroyed()) return;
  const std::pair<const char*, GameModeType> kinds[] = {{"CarList", GameModeType::Car},
                                                        {"PoliceList", GameModeType::Police}};
  for (const auto& [name, kind] : kinds) {
    // Passing the parent's transform makes each list a child, so the order of `kinds` is the order
    // of the children.
    auto* list = GameObject::Create(name, &listsObject->transform())->AddComponent<PlayerList_Cars>();
    list->listType = kind;
    list->cars = LoadCars(Folder() / (kind == GameModeType::Car ? "cars.json" : "police.json"))
                     .value_or(std::vector<PlayerCar>{});
  }
}
