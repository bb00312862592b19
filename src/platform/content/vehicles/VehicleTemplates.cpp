/*
 * Turns the vehicle specs on disk into shared models and registers a buildable template for each
 * under its resource path. Models loads everything once, and Find, RegisterAll and the counts read
 * that list. Building a template creates the car and then runs the named steps held in Steps.
 */
#include "platform/content/vehicles/VehicleTemplates.h"

#include <algorithm>

#include "platform/content/Resources.h"
#include "platform/content/vehicles/VehicleBuilder.h"
#include "platform/core/Log.h"

namespace {

struct NamedStep {
  VehicleTemplates::Phase phase;
  std::string name;
  VehicleTemplates::Step step;
};

// A function-local static is constructed on first use, so steps can be added even during static
// initialisation elsewhere.
std::vector<NamedStep>& Steps() {
  static std::vector<NamedStep> steps;
  return steps;
}

}  // namespace

const std::vector<std::shared_ptr<const VehicleModel>>& VehicleTemplates::Models() {
  static const std::vector<std::shared_ptr<const VehicleModel>> models = [] {
    std::vector<std::string> problems;
    std::vector<VehicleSpec> specs = VehicleSpec::LoadFolder(VehicleSpec::AssetsFolder(), problems);
    for (const std::string& p : problems) Log::Warning("Vehicles: " + p);
    // Puts ordinary cars before police cars and keeps the load order within each group: A, police
    // B, C becomes A, C, B.
    std::stable_partition(specs.begin(), specs.end(), [](const VehicleSpec& s) { return !s.police; });
    std::vector<std::shared_ptr<const VehicleModel>> out;
    out.reserve(specs.size());
    for (const VehicleSpec& s : specs) out.push_back(VehicleModel::Build(s));
    if (out.empty()) Log::Error("Vehicles: no car could be loaded from " + VehicleSpec::AssetsFolder());
    return out;
  }();
  return models;
}

std::shared_ptr<const VehicleModel> VehicleTemplates::Find(const std::string& name, bool police) {
  for (const auto& m : Models()) {
    if (m->spec.name == name && m->spec.police == police) return m;
  }
  return nullptr;
}

std::string VehicleTemplates::PathOf(const VehicleSpec& spec) {
  return (spec.police ? "Player/Police/" : "Player/Vehicles/") + spec.name;
}

// The recipe holds the model by shared pointer and reads Steps at build time, so steps added after
// registration still apply to later builds. A step must not add or remove steps, as that would
// change the vector being looped over.
Template VehicleTemplates::TemplateOf(std::shared_ptr<const VehicleModel> model) {
  std::string name = model->spec.name;
  return Template(std::move(name), [model]() -> GameObject* {
    GameObject* root = VehicleBuilder::Build(model);
    // Platform steps first, then the game's, each in the order they were added.
    for (Phase phase : {Phase::Platform, Phase::Game}) {
      for (const NamedStep& s : Steps()) {
        if (s.phase == phase && s.step) s.step(*root, *model);
      }
    }
    return root;
  });
}

void VehicleTemplates::RegisterAll(const std::function<void(const std::string&, Template)>& add) {
  for (const auto& m : Models()) add(PathOf(m->spec), TemplateOf(m));
}

// Names are unique across both phases. Adding a name again drops the old step and puts the new one
// last, even if the phase differs.
void VehicleTemplates::AddStep(Phase phase, std::string name, Step step) {
  RemoveStep(name);
  Steps().push_back({phase, std::move(name), std::move(step)});
}

void VehicleTemplates::RemoveStep(const std::string& name) {
  auto& steps = Steps();
  steps.erase(std::remove_if(steps.begin(), steps.end(), [&](const NamedStep& s) { return s.name == name; }),
              steps.end());
}

int VehicleTemplates::CarCount() {
  return static_cast<int>(std::count_if(Models().begin(), Models().end(), [](const auto& m) { return !m->spec.police; }));
}

int VehicleTemplates::PoliceCount() {
  return static_cast<int>(std::count_if(Models().begin(), Models().end(), [](const auto& m) { return m->spec.police; }));
}

void RegisterVehicleResources() {
  VehicleTemplates::RegisterAll([](const std::string& path, Template tmpl) {
    // Copies of the registered callback share this one Template, which lives as long as any of
    // them.
    auto shared = std::make_shared<Template>(std::move(tmpl));
    Resources::Register(path, [shared]() { return shared->Build(); });
  });
}
