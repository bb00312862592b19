// Content build costs: one car model's meshes, one car instance from a built model, the city's meshes,
// and what a street of parked cars costs per frame once they stand (their fittings must stay quiet).
#include <benchmark/benchmark.h>

#include <set>
#include <vector>

#include "city/CityBuilder.h"
#include "city/CityGenerator.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleModel.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

static void BM_ContentCarModel(benchmark::State& state) {
  const VehicleSpec spec = VehicleSpec::ForStyle(BodyStyle::Sedan);
  std::shared_ptr<const VehicleModel> model;
  for (auto _ : state) benchmark::DoNotOptimize(model = VehicleModel::Build(spec));
  // What a car's mesh damage copies: the body and its six panels.
  std::size_t dented = model->body.mesh->vertices.size();
  for (const VehiclePanel& p : model->panels) dented += p.node.mesh->vertices.size();
  state.counters["bodyVertices"] = static_cast<double>(model->body.mesh->vertices.size());
  state.counters["dentedVertices"] = static_cast<double>(dented);
}
BENCHMARK(BM_ContentCarModel)->Unit(benchmark::kMillisecond);

// One car from its template, built, woken and started (its mesh damage copies the body and panels), then
// destroyed: two frames.
static void BM_ContentCarInstance(benchmark::State& state) {
  Log::SetConsole(false);
  Engine::Init();
  const Template t = VehicleTemplates::TemplateOf(VehicleTemplates::Find("Sedan_Regent", false));
  for (auto _ : state) {
    GameObject* car = Instantiate(t, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    Engine::simulatedClock()->Advance(1.0 / 60.0);
    Engine::Frame();
    Destroy(car);
    Engine::simulatedClock()->Advance(1.0 / 60.0);
    Engine::Frame();
  }
  Engine::Shutdown();
}
BENCHMARK(BM_ContentCarInstance)->Unit(benchmark::kMicrosecond);

// N parked cars (built as the sandbox parks them) standing on flat ground; one iteration is one frame at
// 60 frames per second. /0 is the frame of the empty ground. `asleep` counts the bodies asleep at the end.
static void BM_ContentParkedCarsFrame(benchmark::State& state) {
  Log::SetConsole(false);
  Engine::Init();
  GameObject* ground = GameObject::Create("Ground");
  ground->SetLayer(Layers::NameToLayer("Map"));
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({600, 1, 600});
  const auto& models = VehicleTemplates::Models();
  {
    WakeBatch batch;
    for (int i = 0; i < state.range(0); ++i) {
      GameObject* car = VehicleBuilder::Build(models[static_cast<std::size_t>(i) % models.size()]);
      car->transform().SetPosition({-90.0f + (i % 10) * 20.0f, 0.05f, -60.0f + (i / 10) * 20.0f});
    }
  }
  for (int f = 0; f < 120; ++f) {  // let them settle on their wheels
    Engine::simulatedClock()->Advance(1.0 / 60.0);
    Engine::Frame();
  }
  for (auto _ : state) {
    Engine::simulatedClock()->Advance(1.0 / 60.0);
    Engine::Frame();
  }
  int asleep = 0;
  for (RigidBody* body : FindObjectsOfType<RigidBody>()) asleep += body->IsSleeping() ? 1 : 0;
  state.counters["asleep"] = asleep;
  Engine::Shutdown();
}
BENCHMARK(BM_ContentParkedCarsFrame)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

static void BM_ContentCityMeshes(benchmark::State& state) {
  const CityLayout city = CityGenerator::LoadFromAssets();
  for (auto _ : state) benchmark::DoNotOptimize(CityBuilder::BuildMeshes(city));
}
BENCHMARK(BM_ContentCityMeshes)->Unit(benchmark::kMillisecond);

// Every car model of the assets built anew, as the first game scene of a run builds them (the cars it
// places); the models of one iteration are released before the next.
static void BM_ContentAllCarModels(benchmark::State& state) {
  const std::vector<VehicleSpec>& specs = VehicleTemplates::Specs();
  for (auto _ : state) {
    std::vector<std::shared_ptr<const VehicleModel>> models;
    for (const VehicleSpec& spec : specs) models.push_back(VehicleModel::Build(spec));
    benchmark::DoNotOptimize(models);
  }
  // What the variants and wheels of every car keep in memory: distinct meshes and their vertices.
  std::set<const Mesh*> meshes;
  double vertices = 0;
  for (const VehicleSpec& spec : specs) {
    auto model = VehicleTemplates::Find(spec.name, spec.police);
    std::vector<const VehicleNode*> nodes;
    for (const VehicleSlot& slot : model->slots)
      for (const VehicleNode& v : slot.variants) nodes.push_back(&v);
    for (const VehicleNode& v : model->wheelVariants) nodes.push_back(&v);
    for (const VehicleNode* node : nodes)
      if (node->mesh && meshes.insert(node->mesh.get()).second) vertices += static_cast<double>(node->mesh->vertices.size());
  }
  state.counters["models"] = static_cast<double>(specs.size());
  state.counters["variantMeshes"] = static_cast<double>(meshes.size());
  state.counters["variantVertices"] = vertices;
}
BENCHMARK(BM_ContentAllCarModels)->Unit(benchmark::kMillisecond);
