// What the renderer's levels of detail cost to build: every mesh of one car model (body, panels, parts,
// wheels) clustered at one level (/1 to /3: 12, 5 and 2 cells across). The renderer builds at most a few
// thousand triangles' worth of levels per frame; `nsPerTriangle` tells what that budget costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "content/vehicles/VehicleModel.h"
#include "platform/graphics/MeshLod.h"
#include "platform/graphics/MeshSimplify.h"

static void BM_MeshSimplifyCarModel(benchmark::State& state) {
  const auto model = VehicleModel::Build(VehicleSpec::ForStyle(BodyStyle::Sedan));
  std::vector<const Mesh*> meshes = {model->body.mesh.get(), model->windows.mesh.get(), model->trimParts.mesh.get(),
                                     model->headLights.mesh.get()};
  for (const VehiclePanel& p : model->panels) meshes.push_back(p.node.mesh.get());
  for (const VehicleNode& w : model->wheelVariants) meshes.push_back(w.mesh.get());
  const float across = MeshLod::kCellsAcross[state.range(0) - 1];
  size_t in = 0, out = 0, verticesIn = 0, verticesOut = 0;
  for (auto _ : state) {
    in = out = verticesIn = verticesOut = 0;
    for (const Mesh* m : meshes) {
      const glm::vec3 size = m->bounds().size();
      auto coarse = MeshSimplify::Cluster(*m, std::max(size.x, std::max(size.y, size.z)) / across);
      in += m->triangleCount();
      out += coarse->triangleCount();
      verticesIn += m->vertices.size();
      verticesOut += coarse->vertices.size();
      benchmark::DoNotOptimize(coarse);
    }
  }
  state.counters["trianglesIn"] = static_cast<double>(in);
  state.counters["trianglesOut"] = static_cast<double>(out);
  state.counters["verticesIn"] = static_cast<double>(verticesIn);
  state.counters["verticesOut"] = static_cast<double>(verticesOut);
  state.counters["nsPerTriangle"] =
      benchmark::Counter(static_cast<double>(in) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MeshSimplifyCarModel)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
