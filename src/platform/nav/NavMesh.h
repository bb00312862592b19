#pragma once
// The navigation mesh of a level: built by Recast from the triangles of the drivable surface, queried
// through Detour. Path queries return the path's corners; agents use the lower-level queries below.
// Not thread-safe: one query state per mesh, used from the main loop.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

/// How the surface is split into regions before they are cut into polygons: by a distance field
/// (Watershed, round shapes), in sweeps (Monotone, fastest, long thin pieces) or per tile layer (Layers).
enum class NavMeshPartition { Watershed, Monotone, Layers };

struct NavMeshBuildSettings {
  float cellSize = 0.5f;          ///< metres per voxel side; lane centres and kerbs fall on whole cells
  float cellHeight = 0.2f;        ///< metres per voxel step upward
  float agentHeight = 2.0f;       ///< clearance a car needs, metres
  float agentMaxClimb = 0.4f;     ///< step a car drives over, metres
  float agentMaxSlope = 35.0f;    ///< steepest drivable slope, degrees
  /// How far the mesh keeps from the surface's edge, metres. It must stay well below the distance from a
  /// lane's centre to the kerb (2.5 m on the city's roads), or lane centres fall off the mesh.
  float erosionRadius = 1.5f;
  float tileSize = 128.0f;        ///< metres per tile side
  float maxEdgeLength = 12.0f;    ///< longest polygon edge along the boundary, metres; 0: no limit
  float maxSimplificationError = 0.6f;  ///< how far a boundary may stray from the voxels, metres
  float minRegionArea = 4.0f;     ///< islands smaller than this (square metres) are dropped
  float mergeRegionArea = 40.0f;  ///< regions smaller than this (square metres) merge with neighbours
  int maxVertsPerPoly = 6;
  NavMeshPartition partition = NavMeshPartition::Watershed;
  float detailSampleDistance = 6.0f;
  float detailSampleMaxError = 0.5f;
  int threads = 4;                ///< tiles built at once; 1 builds on the calling thread only
};

enum class NavPathStatus { Invalid, Partial, Complete };

/// The corners of a path, the first being its (snapped) start; empty when there is no path.
struct NavMeshPath {
  std::vector<glm::vec3> corners;
  NavPathStatus status = NavPathStatus::Invalid;

  void Clear() {
    corners.clear();
    status = NavPathStatus::Invalid;
  }
};

/// A point on the mesh and the polygon it lies on (0 means none).
struct NavPoint {
  glm::vec3 position{0.0f};
  std::uint32_t poly = 0;

  bool valid() const { return poly != 0; }
};

class NavMesh {
 public:
  /// Builds the mesh from triangles (three indices each, top faces clockwise seen from above). Returns
  /// null, with the reason in `error`, when the input holds nothing drivable or a build step fails.
  static std::unique_ptr<NavMesh> Build(const std::vector<glm::vec3>& vertices,
                                        const std::vector<std::uint32_t>& indices,
                                        const NavMeshBuildSettings& settings = {}, std::string* error = nullptr);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  int polyCount() const;
  int tileCount() const;
  double buildMilliseconds() const;
  const NavMeshBuildSettings& settings() const;

  /// How far a point may lie from the mesh and still be snapped onto it, metres.
  float snapDistance() const { return snap; }
  void SetSnapDistance(float metres) { snap = metres; }

  /// The nearest point on the mesh within `maxDistance` of `point`.
  bool SamplePosition(glm::vec3 point, float maxDistance, NavPoint& hit) const;
  /// The path from `from` to `to`: start and end within the snap distance are snapped onto the mesh; a
  /// point farther off gives no corners. A path that cannot reach `to` ends at the nearest reachable point
  /// and counts (status Partial). Returns whether there are corners.
  bool CalculatePath(glm::vec3 from, glm::vec3 to, NavMeshPath& path) const;

  // Lower-level queries for agents.
  /// The polygons from `from` to `to`; Partial when the search ended short of `to`.
  NavPathStatus FindPolyPath(const NavPoint& from, const NavPoint& to, std::vector<std::uint32_t>& polys) const;
  /// Corners of the straightened path along `polys` (at most `maxCorners`), the first being `from`.
  void StraightPath(glm::vec3 from, glm::vec3 to, const std::vector<std::uint32_t>& polys,
                    std::vector<glm::vec3>& corners, int maxCorners) const;
  /// Slides from `from` toward `to` over the mesh surface, stopping at its edges. `visited` receives the
  /// polygons crossed, in order.
  NavPoint MoveAlongSurface(const NavPoint& from, glm::vec3 to, std::vector<std::uint32_t>* visited) const;

 private:
  struct Impl;
  explicit NavMesh(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl;
  float snap = 4.0f;
};
