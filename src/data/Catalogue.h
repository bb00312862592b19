// The vehicle catalogue and the mode settings as the menu scene's data, read from assets/catalogue/:
// "cars.json" and "police.json" (catalogue entries with their starting profiles), "modes.json" (one
// settings entry per mode) and "vehicle_templates.json" (every template the entries name, with its folder
// under "Player/" and its body style).
#pragma once
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "data/ModeSettings.h"
#include "data/PlayerCar.h"
#include "data/RecordFields.h"

struct VehicleTemplateEntry {
  std::string templateName;
  std::string folder;     // "Vehicles" or "Police": the template is "Player/<folder>/<templateName>"
  std::string bodyStyle;  // compact, hatchback, sedan, suv, van, pickup, sports, muscle, truck

  static constexpr auto Fields() {
    using V = VehicleTemplateEntry;
    return std::tuple{RecordField("templateName", &V::templateName), RecordField("folder", &V::folder),
                      RecordField("bodyStyle", &V::bodyStyle)};
  }
};

class Catalogue {
 public:
  static std::filesystem::path Folder();
  /// The entries of a car list file; none when the file cannot be read. Bad fields are logged with the
  /// file and the field, and keep their defaults.
  static std::optional<std::vector<PlayerCar>> LoadCars(const std::filesystem::path& file);
  static std::optional<std::vector<ModeSettings>> LoadModes(const std::filesystem::path& file);
  static std::optional<std::vector<VehicleTemplateEntry>> LoadTemplates(const std::filesystem::path& file);

  /// Every template path the game loads for the catalogue, sorted: "Player/Vehicles/" + car (gameplay cars
  /// and traffic), "Player/Police/" + police car (the dispatcher), and "Player/" + modeTemplateDir + "/" +
  /// entry for each mode's own player list (showroom and player-police cars).
  static std::vector<std::string> RequiredTemplatePaths();
  /// How many vehicles the list of `mode`'s player kind holds (cars, or police cars in the player-police
  /// mode); 0 for a mode the settings lack or whose list cannot be read.
  static int CarCountOfMode(GameMode mode);

  /// The menu's persistent data managers, filled from the catalogue: objects "ProfileManager",
  /// "ModeManager" and "PlayerListManager" with the lists "CarList" (kind Car) and "PoliceList" (kind
  /// Police) as its children, in that order. Duplicates (a menu loaded again) remove themselves.
  static void CreateManagers();
};
