// Recast build (tiled, tiles built on worker threads) and Detour queries of the navigation mesh.

#include "platform/nav/NavMesh.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

namespace {

// Size of the node pool handed to the path query. A search that uses it up still returns its best
// path so far, and FindPolyPath reports that as partial when it stops short of the goal.
constexpr int kMaxSearchNodes = 8192;
// Length of the stack array FindPolyPath collects into. A longer route keeps its first 1024
// polygons, so its last one is not the goal's and the path counts as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// The value only has to be nonzero: Detour's filter passes a polygon when its flags share a bit
// with the include mask, so flags of 0 would make it unreachable.
constexpr unsigned short kDrivableFlag = 1;

// Keeps Recast's error lines so a failed build can say why.
class BuildContext : public rcContext {
 public:
  // Passing true turns logging on; with it off, rcContext would not call doLog and errors would
  // stay empty.
  BuildContext() : rcContext(true) {}
  std::string errors;

 protected:
  // Warnings and progress lines are dropped. Each worker in BuildTiles has its own context, so
  // appending here needs no lock.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) errors.append(msg, static_cast<std::size_t>(len)).append("; ");
  }
};

// Detour's block for one tile. There is no destructor: the block must reach AddTiles, which either
// hands it to the mesh or frees it, or it leaks.
struct TileData {
  int x = 0, z = 0;
  unsigned char* data = nullptr;
  int size = 0;
};

// Holds references to the caller's arrays, so it must not outlive the call to NavMesh::Build. The
// tile threads share it and only read it.
struct Input {
  const std::vector<glm::vec3>& vertices;
  const std::vector<std::uint32_t>& indices;
  std::vector<glm::vec2> triMin, triMax;  // ground bounds of each triangle (x, z)
};

// Owns Recast's intermediate meshes for one tile. The destructor frees whatever was allocated, so
// RunRecast can return at any step; pointers not reached yet are null, which the free functions
// accept.
struct RecastBuffers {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastBuffers() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// The indices of the triangles whose ground bounds reach into the tile's box (its border included).
std::vector<int> TileTriangles(const Input& in, const rcConfig& cfg) {
  // A flat list, three vertex indices to a triangle, which is why RunRecast divides its size by 3.
  // Triangles that merely touch the box are kept, and one that spans several tiles is listed for
  // each of them.
  std::vector<int> tris;
  for (std::size_t t = 0; t < in.triMin.size(); ++t) {
    // The bounds are 2D, so their y holds world z and is compared with element 2 of the box.
    // Height is not tested.
    if (in.triMax[t].x < cfg.bmin[0] || in.triMin[t].x > cfg.bmax[0] || in.triMax[t].y < cfg.bmin[2] ||
        in.triMin[t].y > cfg.bmax[2]) {
      continue;
    }
    for (int k = 0; k < 3; ++k) tris.push_back(static_cast<int>(in.indices[t * 3 + static_cast<std::size_t>(k)]));
  }
  return tris;
}

// Recast's steps from triangles to the polygon and detail meshes. False on a failed step; an empty tile
// leaves `b.pmesh` (or its polygons) empty.
bool BuildRegions(BuildContext& ctx, const rcConfig& cfg, NavMeshPartition partition, rcCompactHeightfield& chf) {
  // Splits the eroded surface into regions, the areas the contours are later traced around.
  // Watershed leaves the switch and is handled below, since it alone needs a distance field first.
  switch (partition) {
    case NavMeshPartition::Monotone:
      return rcBuildRegionsMonotone(&ctx, chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
    case NavMeshPartition::Layers:
      return rcBuildLayerRegions(&ctx, chf, cfg.borderSize, cfg.minRegionArea);
    case NavMeshPartition::Watershed:
      break;
  }
  // The order matters: rcBuildRegions floods outward using the distances the first call stores in
  // chf, and && skips it when that call fails.
  return rcBuildDistanceField(&ctx, chf) && rcBuildRegions(&ctx, chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
}

// Runs voxels, filters, compact field, erosion, regions, contours, polygons and detail in that
// order, each step reading what the one before left in b. A true result does not promise polygons:
// a tile without contours returns early with b.pmesh still null, so the caller must check it.
bool RunRecast(const Input& in, const std::vector<int>& tris, const rcConfig& cfg, NavMeshPartition partition,
               BuildContext& ctx, RecastBuffers& b) {
  const int ntris = static_cast<int>(tris.size() / 3);
  // Recast wants a plain float array; this relies on glm::vec3 being three packed floats and on
  // the vertices not being empty, which InputProblem has checked.
  const float* verts = &in.vertices[0].x;
  const int nverts = static_cast<int>(in.vertices.size());

  b.solid = rcAllocHeightfield();
  if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
  // Areas start as 0, which Recast reads as not walkable. The marking step raises only triangles
  // within the slope limit, so steeper ones are rasterized but carry no mesh.
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *b.solid, cfg.walkableClimb)) return false;
  // The input is the drivable surface alone, so its edges drop into nothing: no ledge filter, the
  // erosion below keeps agents off the edges instead.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

  b.chf = rcAllocCompactHeightfield();
  if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf)) return false;
  // Takes walkableRadius cells off the edge of the surface. It also eats in from the edge of the
  // tile's own grid, which is why the grid has a border wider than that radius.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf)) return false;
  if (!BuildRegions(ctx, cfg, partition, *b.chf)) return false;

  b.cset = rcAllocContourSet();
  if (!b.cset || !rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset)) return false;
  // Nothing survived the filters and the erosion here. That is an ordinary empty tile, not an
  // error.
  if (b.cset->nconts == 0) return true;
  b.pmesh = rcAllocPolyMesh();
  if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh)) return false;
  b.dmesh = rcAllocPolyMeshDetail();
  if (!b.dmesh || !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.dmesh)) return false;
  return true;
}

// Detour's data for the tile from Recast's meshes; every polygon drivable.
bool CreateTileData(RecastBuffers& b, const rcConfig& cfg, int tx, int tz, BuildContext& ctx, TileData& out) {
  // Recast's walkable area id becomes area 0, and the flags, which Recast leaves to its user, are
  // set so the query filter accepts the polygons.
  for (int i = 0; i < b.pmesh->npolys; ++i) {
    if (b.pmesh->areas[i] == RC_WALKABLE_AREA) b.pmesh->areas[i] = 0;
    b.pmesh->flags[i] = kDrivableFlag;
  }
  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = b.pmesh->verts;
  params.vertCount = b.pmesh->nverts;
  params.polys = b.pmesh->polys;
  params.polyAreas = b.pmesh->areas;
  params.polyFlags = b.pmesh->flags;
  params.polyCount = b.pmesh->npolys;
  params.nvp = b.pmesh->nvp;
  params.detailMeshes = b.dmesh->meshes;
  params.detailVerts = b.dmesh->verts;
  params.detailVertsCount = b.dmesh->nverts;
  params.detailTris = b.dmesh->tris;
  params.detailTriCount = b.dmesh->ntris;
  // Converts the cell counts back to metres, so Detour gets the rounded sizes the tile was really
  // built with: a height of 1.5 in cells of 0.2 became 8 cells and is stored as 1.6.
  params.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
  params.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
  params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
  // Detour lays its tiles out on a plane it calls x and y; its y is world z here.
  params.tileX = tx;
  params.tileY = tz;
  params.tileLayer = 0;
  rcVcopy(params.bmin, b.pmesh->bmin);
  rcVcopy(params.bmax, b.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The bounding tree lets box lookups, such as the one behind SamplePosition, skip most of a
  // tile's polygons.
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
    ctx.errors += "tile data could not be created; ";
    return false;
  }
  return true;
}

// Builds one tile's Detour data. An empty tile (nothing drivable in it) is not an error: data stays null.
bool BuildTile(const Input& in, const rcConfig& base, NavMeshPartition partition, int tx, int tz, const float* meshMin,
               BuildContext& ctx, TileData& out) {
  // A private copy, because base is shared by all the worker threads. Only the ground bounds
  // change; the height range stays the same for each tile, so neighbours round heights alike and
  // their edges meet.
  rcConfig cfg = base;
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  // The box is the tile plus a border on each side, so erosion and regions near the seam see the
  // neighbour's surface. With 64 cells of 0.5 and a border of 5, tile 1 covers 32 to 64 from the
  // mesh's corner and its box runs from 29.5 to 66.5. That is 74 cells, matching the width
  // TileConfig sets.
  cfg.bmin[0] = meshMin[0] + static_cast<float>(tx) * tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[2] = meshMin[2] + static_cast<float>(tz) * tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmax[0] = meshMin[0] + static_cast<float>(tx + 1) * tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmax[2] = meshMin[2] + static_cast<float>(tz + 1) * tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;
  out.x = tx;
  out.z = tz;

  const std::vector<int> tris = TileTriangles(in, cfg);
  if (tris.empty()) return true;
  RecastBuffers b;
  if (!RunRecast(in, tris, cfg, partition, ctx, b)) return false;
  // The null test comes first because RunRecast succeeds without a polygon mesh when there were no
  // contours.
  if (!b.pmesh || b.pmesh->npolys == 0) return true;
  return CreateTileData(b, cfg, tx, tz, ctx, out);
}

// The smallest number of bits whose power of two reaches v: 1 gives 0, 5 gives 3 and 8 gives 3.
int NextPow2Bits(int v) {
  int bits = 0;
  while ((1 << bits) < v) ++bits;
  return bits;
}

// Why the input cannot be built from, or null when it can.
const char* InputProblem(const std::vector<glm::vec3>& vertices, const std::vector<std::uint32_t>& indices,
                         const NavMeshBuildSettings& settings) {
  if (vertices.empty() || indices.size() < 3 || indices.size() % 3 != 0) return "no triangles to build from";
  // Later steps index the vertices without checking, so a bad index has to be stopped here.
  for (std::uint32_t i : indices) {
    if (i >= vertices.size()) return "a triangle index is out of range";
  }
  for (const glm::vec3& v : vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "a vertex is not finite";
  }
  // The comparisons are negated so that NaN fails them too. The lower limit of 16 cells also keeps
  // the tile size in cells above zero, which TileGridOf divides by.
  if (!(settings.cellSize > 0.0f) || !(settings.cellHeight > 0.0f) || !(settings.tileSize >= settings.cellSize * 16.0f)) {
    return "cell or tile size out of range";
  }
  return nullptr;
}

// The triangles with their ground bounds, so each tile picks its own quickly.
Input WithGroundBounds(const std::vector<glm::vec3>& vertices, const std::vector<std::uint32_t>& indices) {
  Input in{vertices, indices, {}, {}};
  const std::size_t ntris = indices.size() / 3;
  in.triMin.resize(ntris);
  in.triMax.resize(ntris);
  for (std::size_t t = 0; t < ntris; ++t) {
    glm::vec3 mn = vertices[indices[t * 3]], mx = mn;
    for (int k = 1; k < 3; ++k) {
      mn = glm::min(mn, vertices[indices[t * 3 + static_cast<std::size_t>(k)]]);
      mx = glm::max(mx, vertices[indices[t * 3 + static_cast<std::size_t>(k)]]);
    }
    // Height is dropped: the tiles divide only the ground plane.
    in.triMin[t] = {mn.x, mn.z};
    in.triMax[t] = {mx.x, mx.z};
  }
  return in;
}

// The box the voxel grid covers: the surface's, with room below it and an agent's height above.
void GridBounds(const std::vector<glm::vec3>& vertices, const NavMeshBuildSettings& settings, float bmin[3],
                float bmax[3]) {
  rcCalcBounds(&vertices[0].x, static_cast<int>(vertices.size()), bmin, bmax);
  // Voxel tops are rounded up to the next cell: start the grid just under a whole number of cells below
  // the lowest surface, so that surface's mesh lies on it instead of a cell above it.
  bmin[1] -= settings.cellHeight * (5.0f - 0.01f);
  bmax[1] += settings.agentHeight + 1.0f;
}

// Recast's settings for every tile, in cells, from ours in metres.
rcConfig TileConfig(const NavMeshBuildSettings& settings, const float bmin[3], const float bmax[3]) {
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.agentMaxSlope;
  // Both roundings go to the strict side: height up, climb down. A climb of 0.5 in cells of 0.2
  // becomes 2 cells, so steps above 0.4 are refused.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
  // Rounded up so that no less than the asked radius is eroded. The small subtraction absorbs
  // float error: a quotient of 3.00005 gives 3 cells, not 4.
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.erosionRadius / cfg.cs - 1e-4f));
  cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = settings.maxSimplificationError;
  // Areas are divided by the area of a cell: 2 square metres with cells of 0.5 make 8 cells.
  cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(settings.mergeRegionArea / (cfg.cs * cfg.cs));
  // Detour refuses tiles whose polygons have more corners than DT_VERTS_PER_POLYGON, and fewer
  // than 3 make no polygon.
  cfg.maxVertsPerPoly = std::clamp(settings.maxVertsPerPoly, 3, DT_VERTS_PER_POLYGON);
  // Cut down to whole cells, so a tile can be a little smaller than asked: 50 m in cells of 0.3
  // gives 166 cells, or 49.8 m. Code that places tiles must use tileSize times cs, not the
  // setting.
  cfg.tileSize = static_cast<int>(settings.tileSize / cfg.cs);
  // The erosion radius plus three spare cells, so what is eroded from the grid's edge stays
  // outside the tile proper.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Sampling distance and error stay in metres, unlike the cell counts above. A distance of 0
  // turns off height sampling inside polygons.
  cfg.detailSampleDist = settings.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * (settings.detailSampleDistance / cfg.cs);
  cfg.detailSampleMaxError = cfg.ch * (settings.detailSampleMaxError / cfg.ch);
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  return cfg;
}

// How many tiles cover the grid, and how the 32-bit polygon references split between tile and polygon.
struct TileGrid {
  int tilesX = 0, tilesZ = 0;
  int tileBits = 0, polyBits = 0;
  int count() const { return tilesX * tilesZ; }
};

TileGrid TileGridOf(const rcConfig& cfg, const float bmin[3], const float bmax[3]) {
  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
  TileGrid grid;
  // Rounded up so a partly filled last tile is counted: 130 cells in tiles of 64 give (130 + 63) /
  // 64 = 3.
  grid.tilesX = (gw + cfg.tileSize - 1) / cfg.tileSize;
  grid.tilesZ = (gh + cfg.tileSize - 1) / cfg.tileSize;
  // Nine tiles need 4 bits, which leaves 18 for polygons, or 262144 in a tile. More tiles mean
  // fewer polygons allowed in each.
  grid.tileBits = std::max(1, NextPow2Bits(grid.tilesX * grid.tilesZ));
  grid.polyBits = 22 - grid.tileBits;  // 32-bit polygon references keep ten bits of salt
  return grid;
}

// Origin and tile size must match those BuildTile uses, because Detour finds the tile under a
// position from these numbers.
dtNavMeshParams MeshParams(const rcConfig& cfg, const float bmin[3], const TileGrid& grid) {
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  rcVcopy(params.orig, bmin);
  params.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
  params.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
  params.maxTiles = 1 << grid.tileBits;
  params.maxPolys = 1 << grid.polyBits;
  return params;
}

// Passes the tiles from BuildTiles to AddTiles, together with ownership of their data.
struct BuiltTiles {
  std::vector<TileData> tiles;  // by tile index, x fastest; data null for an empty tile
  bool failed = false;
  std::string errors;
};

// Tiles are independent until they are joined into the mesh: build them on a few threads.
BuiltTiles BuildTiles(const Input& in, const rcConfig& cfg, NavMeshPartition partition, const float bmin[3],
                      const TileGrid& grid, int threadsWanted) {
  const int tileCount = grid.count();
  const int tilesX = grid.tilesX;
  BuiltTiles built;
  // Sized before the threads start and not resized while they run, so each worker can write its
  // own slot without a lock.
  built.tiles.resize(static_cast<std::size_t>(tileCount));
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorMutex;
  auto worker = [&]() {
    BuildContext ctx;
    // The shared counter gives each tile to one worker, whichever is free. After a failure no new
    // tile is begun, but those under way finish, so several can report errors. With 3 tiles to a
    // row, tile 7 is x 1, z 2.
    for (int t = next++; t < tileCount && !failed; t = next++) {
      if (!BuildTile(in, cfg, partition, t % tilesX, t / tilesX, bmin, ctx, built.tiles[static_cast<std::size_t>(t)])) {
        failed = true;
        std::lock_guard<std::mutex> lock(errorMutex);
        built.errors += "tile " + std::to_string(t % tilesX) + "," + std::to_string(t / tilesX) + ": " + ctx.errors;
      }
    }
  };
  // A wish of 0 or less gives one thread, and there are not more threads than tiles. The calling
  // thread works too, so 4 starts three others.
  const int threadCount = std::clamp(threadsWanted, 1, std::max(1, tileCount));
  std::vector<std::thread> threads;
  for (int i = 1; i < threadCount; ++i) threads.emplace_back(worker);
  worker();
  // Workers use this function's locals by reference, so they must all be done before the results
  // are read or the function returns.
  for (std::thread& t : threads) t.join();
  built.failed = failed;
  return built;
}

// Joins the built tiles into the mesh, which then owns their data; after a failure the rest are freed.
// Returns the number of tiles added.
int AddTiles(dtNavMesh& mesh, BuiltTiles& built, int maxPolys) {
  int added = 0;
  for (TileData& tile : built.tiles) {
    if (!tile.data) continue;
    // A tile with more polygons than its share of the reference bits would hand out clashing ids.
    if (!built.failed && reinterpret_cast<const dtMeshHeader*>(tile.data)->polyCount > maxPolys) {
      built.errors += "a tile holds more polygons than fit its references; lower the tile size; ";
      built.failed = true;
    }
    // The mesh takes over the data only when addTile succeeds; otherwise it is still ours to free.
    // Once something has failed, the test short-circuits and the remaining tiles go straight to
    // dtFree.
    if (built.failed || dtStatusFailed(mesh.addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(tile.data);
      if (!built.failed) built.errors += "a tile could not be added; ";
      built.failed = true;
      continue;
    }
    ++added;
  }
  return added;
}

int PolyCount(const dtNavMesh& mesh) {
  int polys = 0;
  // The mesh has room for a power of two of tiles, so there can be unused slots; those have no
  // header.
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header) polys += tile->header->polyCount;
  }
  return polys;
}

}  // namespace

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  // The query keeps its search state inside, so although the NavMesh methods are const, two
  // threads must not run them on one mesh at the same time.
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  NavMeshBuildSettings settings;
  double buildMs = 0.0;
  int polys = 0;
  int tiles = 0;

  // The query goes first because it points into the mesh. Both calls accept null, so an Impl given
  // up halfway through Build is cleaned up the same way.
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
};

NavMesh::NavMesh(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
// Defined here because destroying the pointer needs the complete Impl.
NavMesh::~NavMesh() = default;

int NavMesh::polyCount() const { return impl->polys; }
int NavMesh::tileCount() const { return impl->tiles; }
double NavMesh::buildMilliseconds() const { return impl->buildMs; }
const NavMeshBuildSettings& NavMesh::settings() const { return impl->settings; }

std::unique_ptr<NavMesh> NavMesh::Build(const std::vector<glm::vec3>& vertices,
                                        const std::vector<std::uint32_t>& indices,
                                        const NavMeshBuildSettings& settings, std::string* error) {
  const auto started = std::chrono::steady_clock::now();
  // Returning through this also destroys impl if it exists, and with it the mesh and the tiles
  // already added.
  auto fail = [&](const std::string& why) -> std::unique_ptr<NavMesh> {
    if (error) *error = why;
    return nullptr;
  };
  if (const char* problem = InputProblem(vertices, indices, settings)) return fail(problem);

  const Input in = WithGroundBounds(vertices, indices);
  float bmin[3], bmax[3];
  GridBounds(vertices, settings, bmin, bmax);
  const rcConfig cfg = TileConfig(settings, bmin, bmax);
  const TileGrid grid = TileGridOf(cfg, bmin, bmax);
  // At 12 bits there are up to 4096 tiles and 10 bits are left for polygons, 1024 in a tile. Finer
  // splits are refused.
  if (grid.tileBits > 12) return fail("the surface needs too many tiles; raise the tile size");

  auto impl = std::make_unique<Impl>();
  impl->settings = settings;
  impl->mesh = dtAllocNavMesh();
  const dtNavMeshParams params = MeshParams(cfg, bmin, grid);
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params))) return fail("the navigation mesh could not be set up");

  BuiltTiles built = BuildTiles(in, cfg, settings.partition, bmin, grid, settings.threads);
  // Must run even when BuildTiles failed, since this is where the finished tiles are freed; the
  // failure is checked only afterwards.
  impl->tiles = AddTiles(*impl->mesh, built, params.maxPolys);
  if (built.failed) return fail("navigation build failed: " + built.errors);
  impl->polys = PolyCount(*impl->mesh);
  if (impl->polys == 0) return fail("nothing drivable survived the build (surface too narrow for the erosion?)");

  impl->query = dtAllocNavMeshQuery();
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kMaxSearchNodes))) return fail("the path query could not be set up");
  // With this mask and no exclusions, a polygon passes if it has any flag set, as those from
  // CreateTileData do.
  impl->filter.setIncludeFlags(0xffff);
  impl->filter.setExcludeFlags(0);
  impl->buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

bool NavMesh::SamplePosition(glm::vec3 point, float maxDistance, NavPoint& hit) const {
  // Cleared first, so a false result leaves an invalid point, which FindPolyPath and
  // MoveAlongSurface turn away.
  hit = NavPoint{};
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) || !(maxDistance >= 0.0f)) return false;
  // Half sizes of the search box, at least an agent's height up and down. The box only gathers
  // candidates; the distance test below still decides.
  const float extents[3] = {maxDistance, std::max(maxDistance, impl->settings.agentHeight), maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // Finding nothing in the box is a success with a reference of 0, so both have to be checked.
  if (dtStatusFailed(impl->query->findNearestPoly(&point.x, extents, &impl->filter, &ref, nearest)) || ref == 0) return false;
  const glm::vec3 p(nearest[0], nearest[1], nearest[2]);
  const glm::vec3 d = p - point;
  // Cuts the box down to a sphere: with a distance of 2, a point 2 away along both x and z is in
  // the box but about 2.83 off, and is refused.
  if (glm::dot(d, d) > maxDistance * maxDistance) return false;
  hit.position = p;
  hit.poly = ref;
  return true;
}

NavPathStatus NavMesh::FindPolyPath(const NavPoint& from, const NavPoint& to, std::vector<std::uint32_t>& polys) const {
  polys.clear();
  if (!from.valid() || !to.valid()) return NavPathStatus::Invalid;
  dtPolyRef path[kMaxPathPolys];
  int count = 0;
  const dtStatus status = impl->query->findPath(from.poly, to.poly, &from.position.x, &to.position.x, &impl->filter,
                                                path, &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return NavPathStatus::Invalid;
  polys.assign(path, path + count);
  // Comparing the last polygon also catches a route cut off by the full array, which Detour
  // reports with a different flag.
  const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || path[count - 1] != to.poly;
  return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

void NavMesh::StraightPath(glm::vec3 from, glm::vec3 to, const std::vector<std::uint32_t>& polys,
                           std::vector<glm::vec3>& corners, int maxCorners) const {
  corners.clear();
  if (polys.empty() || maxCorners <= 0) return;
  // The clamp protects the fixed array below. A path with more corners still succeeds, and its
  // list simply ends early.
  maxCorners = std::min(maxCorners, kMaxCorners);
  float points[kMaxCorners * 3];
  int count = 0;
  // A goal off the last polygon (a partial path) is clamped onto it by the query.
  if (dtStatusFailed(impl->query->findStraightPath(&from.x, &to.x, polys.data(), static_cast<int>(polys.size()),
                                                   points, nullptr, nullptr, &count, maxCorners))) {
    return;
  }
  corners.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) corners.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls it tight into
// corners. The path is cleared first and gets its status only at the end, so the status is set
// only when there are corners to follow.
bool NavMesh::CalculatePath(glm::vec3 from, glm::vec3 to, NavMeshPath& path) const {
  path.Clear();
  NavPoint start, end;
  if (!SamplePosition(from, snap, start) || !SamplePosition(to, snap, end)) return false;
  std::vector<std::uint32_t> polys;
  const NavPathStatus status = FindPolyPath(start, end, polys);
  if (status == NavPathStatus::Invalid) return false;
  glm::vec3 goal = end.position;
  if (status == NavPathStatus::Partial) {
    // The goal was not reached, so the path is aimed at the point of the last polygon nearest to
    // it. If that lookup fails, the original goal stays.
    float closest[3];
    if (dtStatusSucceed(impl->query->closestPointOnPoly(polys.back(), &end.position.x, closest, nullptr))) {
      goal = {closest[0], closest[1], closest[2]};
    }
  }
  StraightPath(start.position, goal, polys, path.corners, kMaxCorners);
  if (path.corners.empty()) return false;
  path.status = status;
  return true;
}

// Slides from a known polygon toward a target, stopping at the mesh's edges, without a path
// search. When the move fails, the start comes back unchanged and visited keeps its old contents.
NavPoint NavMesh::MoveAlongSurface(const NavPoint& from, glm::vec3 to, std::vector<std::uint32_t>* visited) const {
  if (!from.valid()) return from;
  constexpr int kMaxVisited = 32;
  dtPolyRef polys[kMaxVisited];
  int count = 0;
  float result[3];
  if (dtStatusFailed(impl->query->moveAlongSurface(from.poly, &from.position.x, &to.x, &impl->filter, result, polys,
                                                   &count, kMaxVisited)) || count == 0) {
    return from;
  }
  NavPoint out;
  out.position = {result[0], result[1], result[2]};
  // The polygons are listed in the order crossed, so the last one becomes the start for the next
  // move.
  out.poly = polys[count - 1];
  float h = 0.0f;
  // The slide does not follow the surface's height, so it is read from the detail mesh. If that
  // fails, the y of the slide is kept.
  if (dtStatusSucceed(impl->query->getPolyHeight(out.poly, result, &h))) out.position.y = h;
  if (visited) visited->assign(polys, polys + count);
  return out;
}
