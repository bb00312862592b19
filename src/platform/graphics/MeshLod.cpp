#include "platform/graphics/MeshLod.h"

#include <algorithm>

#include "platform/graphics/MeshSimplify.h"

namespace {

uint64_t budgetFrame = 0;
size_t trianglesBuilt = 0;

bool TakeBuild(const Mesh& mesh, uint64_t frame) {
  if (frame != budgetFrame) {
    budgetFrame = frame;
    trianglesBuilt = 0;
  }
  if (trianglesBuilt > 0 && trianglesBuilt + mesh.triangleCount() > MeshLod::kBuildTrianglesPerFrame) return false;
  trianglesBuilt += mesh.triangleCount();
  return true;
}

}  // namespace

bool MeshLod::Eligible(const Mesh& mesh) {
  const size_t triangles = mesh.triangleCount();
  return mesh.allowLod && mesh.keepReadable && !mesh.released() && triangles >= kMinTriangles && triangles <= kMaxTriangles;
}

const Mesh& MeshLod::Pick(const Mesh& mesh, int level, uint64_t frame) {
  level = std::min(level, MeshLodLevels::kCount);
  if (level <= 0 || !Eligible(mesh)) return mesh;
  if (!mesh.lod) mesh.lod = std::make_shared<MeshLodLevels>();
  MeshLodLevels& lod = *mesh.lod;
  if (lod.version != mesh.version() && (lod.version == 0 || frame >= lod.builtFrame + kRebuildFrames)) {
    lod = MeshLodLevels{};
    lod.version = mesh.version();
    lod.builtFrame = frame;
  }
  // Built finest first, as far as wanted and this frame's budget reach: a coarser level has to beat the
  // finest thing drawn in its place. A stale set (the mesh changed since) is drawn as it is until its
  // rebuild is due.
  if (lod.version == mesh.version()) {
    const float across = std::max(mesh.bounds().size().x, std::max(mesh.bounds().size().y, mesh.bounds().size().z));
    size_t finer = mesh.triangleCount();
    for (int i = 0; i < level; ++i) {
      if (!lod.built[i]) {
        if (!TakeBuild(mesh, frame)) break;
        std::shared_ptr<Mesh> built = MeshSimplify::Cluster(mesh, across / kCellsAcross[i]);
        const bool worth = static_cast<float>(built->triangleCount()) <= kMaxShare * static_cast<float>(finer);
        if (worth) built->name = mesh.name + " LOD" + std::to_string(i + 1);
        lod.level[i] = worth ? std::move(built) : nullptr;
        lod.built[i] = true;
      }
      if (lod.level[i]) finer = lod.level[i]->triangleCount();
    }
  }
  for (int i = level - 1; i >= 0; --i) {
    if (lod.built[i] && lod.level[i]) return *lod.level[i];
  }
  return mesh;
}
