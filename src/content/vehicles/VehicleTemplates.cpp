#include "content/vehicles/VehicleTemplates.h"

#include <algorithm>

#include "platform/core/Resources.h"
#include "content/vehicles/VehicleBuilder.h"
#include "platform/core/Log.h"
#include "platform/vehicle/VehicleAudio.h"

namespace {

struct NamedStep {
  VehicleTemplates::Phase phase;
  std::string name;
  VehicleTemplates::Step step;
};

std::vector<NamedStep>& Steps() {
  static std::vector<NamedStep> steps;
  return steps;
}

// Every car file, read once (cheap); the model of each is built the first time something needs it, so
// registering the templates at start costs no meshes.
struct Catalogue {
  std::vector<VehicleSpec> specs;                             // police cars last
  std::vector<std::shared_ptr<const VehicleModel>> models;  // by spec; null until built
};

Catalogue& TheCatalogue() {
  static Catalogue c = [] {
    Catalogue out;
    std::vector<std::string> problems;
    out.specs = VehicleSpec::LoadFolder(VehicleSpec::AssetsFolder(), problems);
    for (const std::string& p : problems) Log::Warning("Vehicles: " + p);
    std::stable_partition(out.specs.begin(), out.specs.end(), [](const VehicleSpec& s) { return !s.police; });
    if (out.specs.empty()) Log::Error("Vehicles: no car could be loaded from " + VehicleSpec::AssetsFolder());
    out.models.resize(out.specs.size());
    return out;
  }();
  return c;
}

const std::shared_ptr<const VehicleModel>& ModelAt(std::size_t i) {
  Catalogue& c = TheCatalogue();
  if (!c.models[i]) c.models[i] = VehicleModel::Build(c.specs[i]);
  return c.models[i];
}

}  // namespace

const std::vector<VehicleSpec>& VehicleTemplates::Specs() { return TheCatalogue().specs; }

const std::vector<std::shared_ptr<const VehicleModel>>& VehicleTemplates::Models() {
  for (std::size_t i = 0; i < Specs().size(); ++i) ModelAt(i);
  return TheCatalogue().models;
}

std::shared_ptr<const VehicleModel> VehicleTemplates::Find(const std::string& name, bool police) {
  const auto& specs = Specs();
  for (std::size_t i = 0; i < specs.size(); ++i) {
    if (specs[i].name == name && specs[i].police == police) return ModelAt(i);
  }
  return nullptr;
}

std::string VehicleTemplates::PathOf(const VehicleSpec& spec) {
  return (spec.police ? "Player/Police/" : "Player/Vehicles/") + spec.name;
}

Template VehicleTemplates::TemplateOf(std::shared_ptr<const VehicleModel> model) {
  std::string name = model->spec.name;
  return Template(std::move(name), [model]() -> GameObject* {
    GameObject* root = VehicleBuilder::Build(model);
    // A car from a template is one that drives: it has its voice (a role may switch it off again).
    if (auto* audio = root->GetComponent<VehicleAudio>()) audio->SetEnabled(true);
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
  return static_cast<int>(std::count_if(Specs().begin(), Specs().end(), [](const VehicleSpec& s) { return !s.police; }));
}

int VehicleTemplates::PoliceCount() {
  return static_cast<int>(std::count_if(Specs().begin(), Specs().end(), [](const VehicleSpec& s) { return s.police; }));
}

void RegisterVehicleResources() {
  // Each path builds its car model on the first load of that path, not now.
  for (const VehicleSpec& spec : VehicleTemplates::Specs()) {
    Resources::Register(VehicleTemplates::PathOf(spec), [name = spec.name, police = spec.police]() -> GameObject* {
      auto model = VehicleTemplates::Find(name, police);
      return model ? VehicleTemplates::TemplateOf(model).Build() : nullptr;
    });
  }
}
