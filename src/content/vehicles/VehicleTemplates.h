// The car templates: one per file of "assets/vehicles", registered as "Player/Vehicles/" + name, or
// "Player/Police/" + name for police cars. Each car model's meshes are built once and shared by all its
// instances. Steps added here run on every new car after its hierarchy is built: first the platform's
// (bodies, colliders, the vehicle controller, effects), then the game's recipe on top.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/vehicles/VehicleModel.h"
#include "platform/core/Template.h"

class VehicleTemplates {
 public:
  using Step = std::function<void(GameObject& root, const VehicleModel& model)>;
  enum class Phase { Platform, Game };

  /// Every car file of the assets, read on first use (problems are logged once); police cars last.
  static const std::vector<VehicleSpec>& Specs();
  /// Every car model, in the order of Specs(), each built once and kept.
  static const std::vector<std::shared_ptr<const VehicleModel>>& Models();
  /// The model of that template name (built now if it was not yet), or null.
  static std::shared_ptr<const VehicleModel> Find(const std::string& name, bool police);

  static std::string PathOf(const VehicleSpec& spec);
  /// A template that builds the car (VehicleBuilder::Build) with its sound switched on, and runs the steps.
  static Template TemplateOf(std::shared_ptr<const VehicleModel> model);
  /// Calls `add(path, template)` for every car.
  static void RegisterAll(const std::function<void(const std::string& path, Template tmpl)>& add);

  /// Adds a step run on every car built from now on, after the steps of earlier phases and earlier adds.
  static void AddStep(Phase phase, std::string name, Step step);
  static void RemoveStep(const std::string& name);

  static int CarCount();
  static int PoliceCount();
};

/// Registers every car with the resource registry ("Player/Vehicles/" + name, "Player/Police/" + name).
/// Runs once at start; a car's model is built at the first load of its path. Safe to call again: the paths
/// are registered anew.
void RegisterVehicleResources();
