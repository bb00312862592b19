#include "platform/graphics/MeshSimplify.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr uint32_t kNone = 0xffffffffu;
constexpr int kAxisCells = 1 << 20;  // cells along one axis at most: three axes pack into 64 bits
constexpr uint64_t kClusterBits = 21;  // three cluster ids pack into a triangle's key
constexpr float kFlatCos = 0.9994f;    // a vertex whose normal is within 2° of all its faces' is flat-shaded

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// The side a normal mostly faces (±x, ±y, ±z): smooth vertices of one cluster are only shared with
/// others facing the same way, so a thin panel's two faces never average to nothing.
uint32_t Side(glm::vec3 n) {
  const glm::vec3 a = glm::abs(n);
  if (a.x >= a.y && a.x >= a.z) return n.x >= 0.0f ? 0u : 1u;
  if (a.y >= a.z) return n.y >= 0.0f ? 2u : 3u;
  return n.z >= 0.0f ? 4u : 5u;
}

/// A unit normal in 30 bits, ten a part: normals this close light a face alike.
uint64_t Quantised(glm::vec3 n) {
  auto part = [](float x) { return static_cast<uint64_t>(std::lround((std::clamp(x, -1.0f, 1.0f) + 1.0f) * 511.5f)) & 0x3ffu; };
  return (part(n.x) << 20) | (part(n.y) << 10) | part(n.z);
}

glm::vec3 Unit(glm::vec3 v) {
  const float len = glm::length(v);
  return len > 1e-20f ? v / len : glm::vec3(0.0f);
}

/// An open-addressing table from 64-bit keys to indices, sized for the few thousand keys of one mesh
/// (the standard map's node per key costs more than the rest of the work).
class KeyTable {
 public:
  explicit KeyTable(size_t most) {
    size_t capacity = 16;
    while (capacity < most * 2) capacity <<= 1;
    keys_.assign(capacity, kEmpty);
    values_.resize(capacity);
    mask_ = capacity - 1;
  }
  /// The value kept for `key`; a new key gets `value` and sets `added`.
  uint32_t& Find(uint64_t key, uint32_t value, bool& added) {
    uint64_t h = key ^ (key >> 33);
    h *= 0xff51afd7ed558ccdull;
    for (size_t i = static_cast<size_t>(h ^ (h >> 33)) & mask_;; i = (i + 1) & mask_) {
      if (keys_[i] == key) {
        added = false;
        return values_[i];
      }
      if (keys_[i] == kEmpty) {
        keys_[i] = key;
        values_[i] = value;
        added = true;
        return values_[i];
      }
    }
  }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};  // no key reaches it: keys use 63 bits at most
  std::vector<uint64_t> keys_;
  std::vector<uint32_t> values_;
  size_t mask_ = 0;
};

struct Accum {
  glm::vec3 normal{0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{0.0f};
  float count = 0.0f;
  uint32_t out = kNone;  // the output vertex, once a kept triangle uses it
};

/// Places each cluster at the point nearest (in the squared distances to the planes of the faces around
/// it, weighted by area) to all those planes: the corner of a box stays a corner and an edge an edge, where
/// the plain mean would round them off and shrink small parts. Directions the planes leave open (along a
/// flat face or an edge) keep the mean, and the point stays inside the box of the cluster's own vertices.
void PlaceClusters(const Mesh& mesh, const std::vector<uint32_t>& tris, const std::vector<uint32_t>& clusterOf,
                   const std::vector<glm::dvec3>& sums, const std::vector<uint32_t>& counts, std::vector<glm::vec3>& out) {
  // Per cluster: the symmetric matrix A (xx, xy, xz, yy, yz, zz) and vector b of the planes' quadric.
  struct Quadric {
    double a[6] = {};
    double b[3] = {};
  };
  const size_t clusters = sums.size();
  std::vector<Quadric> q(clusters);
  std::vector<glm::vec3> lo(clusters, glm::vec3(std::numeric_limits<float>::max()));
  std::vector<glm::vec3> hi(clusters, glm::vec3(std::numeric_limits<float>::lowest()));
  for (size_t v = 0; v < clusterOf.size(); ++v) {
    const uint32_t c = clusterOf[v];
    if (c == kNone) continue;
    for (int k = 0; k < 3; ++k) {
      lo[c][k] = std::min(lo[c][k], mesh.vertices[v][k]);
      hi[c][k] = std::max(hi[c][k], mesh.vertices[v][k]);
    }
  }
  for (uint32_t t : tris) {
    const uint32_t* idx = &mesh.indices[t];
    const glm::vec3 p0 = mesh.vertices[idx[0]];
    const glm::vec3 cross = glm::cross(mesh.vertices[idx[1]] - p0, mesh.vertices[idx[2]] - p0);
    const float twiceArea = glm::length(cross);
    if (!(twiceArea > 1e-18f)) continue;
    const glm::vec3 n = cross / twiceArea;
    const double w = 0.5 * static_cast<double>(twiceArea), d = -static_cast<double>(glm::dot(n, p0));
    const double nx = n.x, ny = n.y, nz = n.z;
    const double add[6] = {w * nx * nx, w * nx * ny, w * nx * nz, w * ny * ny, w * ny * nz, w * nz * nz};
    const double addB[3] = {w * d * nx, w * d * ny, w * d * nz};
    for (int k = 0; k < 3; ++k) {
      Quadric& qc = q[clusterOf[idx[k]]];
      for (int j = 0; j < 6; ++j) qc.a[j] += add[j];
      for (int j = 0; j < 3; ++j) qc.b[j] += addB[j];
    }
  }
  for (size_t c = 0; c < clusters; ++c) {
    const glm::dvec3 mean = sums[c] / static_cast<double>(counts[c]);
    out[c] = glm::vec3(mean);
    const double* a = q[c].a;
    const double trace = a[0] + a[3] + a[5];
    if (!(trace > 0.0)) continue;
    // Minimises x·Ax + 2b·x + λ|x - mean|²; λ small against the planes' weight keeps open directions at the mean.
    const double lambda = 1e-3 * trace;
    const glm::dmat3 m(a[0] + lambda, a[1], a[2], a[1], a[3] + lambda, a[4], a[2], a[4], a[5] + lambda);
    const glm::dvec3 bc(q[c].b[0], q[c].b[1], q[c].b[2]);
    if (std::abs(glm::determinant(m)) < 1e-30) continue;
    const glm::dvec3 x = glm::inverse(m) * (mean * lambda - bc);
    const glm::vec3 placed = glm::clamp(glm::vec3(x), lo[c], hi[c]);
    if (Finite(placed)) out[c] = placed;
  }
}


/// The triangles worth carrying (each by its first index): corners in range and finite.
struct Carried {
  std::vector<uint32_t> tris;
  std::vector<uint8_t> used;  // per vertex: a corner of a carried triangle
  glm::vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};  // of the used
};

Carried CarriedTriangles(const Mesh& mesh) {
  const size_t n = mesh.vertices.size();
  Carried c;
  c.tris.reserve(mesh.indices.size() / 3);
  c.used.assign(n, 0);
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], v = mesh.indices[i + 2];
    if (a >= n || b >= n || v >= n) continue;
    if (!Finite(mesh.vertices[a]) || !Finite(mesh.vertices[b]) || !Finite(mesh.vertices[v])) continue;
    c.tris.push_back(static_cast<uint32_t>(i));
    c.used[a] = c.used[b] = c.used[v] = 1;
  }
  for (size_t v = 0; v < n; ++v) {
    if (!c.used[v]) continue;
    const glm::vec3& p = mesh.vertices[v];
    for (int k = 0; k < 3; ++k) {
      c.lo[k] = std::min(c.lo[k], p[k]);
      c.hi[k] = std::max(c.hi[k], p[k]);
    }
  }
  return c;
}

/// The grid of cubes the vertices are clustered on.
struct Grid {
  glm::ivec3 cells{1};
  glm::vec3 cell{0.0f};  // a cell's edges, in the mesh's units
  glm::vec3 origin{0.0f};

  /// The cell `p` falls into (clamped to the grid), its three coordinates packed in 63 bits.
  uint64_t Key(glm::vec3 p) const {
    glm::ivec3 c;
    for (int k = 0; k < 3; ++k) c[k] = std::clamp(static_cast<int>(std::floor((p[k] - origin[k]) / cell[k])), 0, cells[k] - 1);
    return (static_cast<uint64_t>(c.x) << 42) | (static_cast<uint64_t>(c.y) << 21) | static_cast<uint64_t>(c.z);
  }
};

// The grid is centred on the mesh, so that a mesh symmetric about its middle (a car) stays symmetric.
// Every axis along which the mesh has depth gets two cells at least: a long thin part (a bumper, a
// spoiler) keeps its front and back instead of folding into nothing.
Grid GridOver(glm::vec3 lo, glm::vec3 hi, float cellSize) {
  const glm::vec3 size = hi - lo, center = (lo + hi) * 0.5f;
  const float longest = std::max(size.x, std::max(size.y, size.z));
  cellSize = std::max(cellSize, longest / static_cast<float>(kAxisCells - 2));
  Grid g;
  for (int k = 0; k < 3; ++k) {
    g.cells[k] = std::max(1, static_cast<int>(std::ceil(size[k] / cellSize)));
    g.cell[k] = cellSize;
    if (g.cells[k] < 2 && size[k] > longest * 1e-4f) {
      g.cells[k] = 2;
      g.cell[k] = size[k] * 0.5f;
    }
  }
  g.origin = center - glm::vec3(g.cells) * g.cell * 0.5f;
  return g;
}

/// Every used vertex's cluster (one per occupied cell, numbered as first met), with the sum and count of
/// each cluster's vertices.
struct Clusters {
  std::vector<uint32_t> of;  // per vertex; kNone for an unused one
  std::vector<glm::dvec3> sums;
  std::vector<uint32_t> counts;
};

Clusters ClusterVertices(const Mesh& mesh, const std::vector<uint8_t>& used, const Grid& grid) {
  const size_t n = mesh.vertices.size();
  Clusters cl;
  cl.of.assign(n, kNone);
  KeyTable clusterOfCell(n);
  for (size_t v = 0; v < n; ++v) {
    if (!used[v]) continue;
    bool added = false;
    const uint32_t c = clusterOfCell.Find(grid.Key(mesh.vertices[v]), static_cast<uint32_t>(cl.sums.size()), added);
    if (added) {
      cl.sums.emplace_back(0.0);
      cl.counts.push_back(0);
    }
    cl.of[v] = c;
    cl.sums[c] += glm::dvec3(mesh.vertices[v]);
    ++cl.counts[c];
  }
  return cl;
}

/// Per vertex: whether it is smooth (its normal leans away from one of its faces; the rest are
/// flat-shaded), and its unit normal. Without normals every vertex is flat.
struct Shading {
  std::vector<uint8_t> smooth;
  std::vector<glm::vec3> unitNormal;  // empty without normals
};

Shading ShadingOf(const Mesh& mesh, const Carried& carried, bool hasNormals) {
  const size_t n = mesh.vertices.size();
  Shading sh;
  sh.smooth.assign(n, 0);
  sh.unitNormal.resize(hasNormals ? n : 0);
  if (!hasNormals) return sh;
  for (size_t v = 0; v < n; ++v)
    if (carried.used[v]) sh.unitNormal[v] = Unit(mesh.normals[v]);
  for (uint32_t t : carried.tris) {
    const uint32_t* idx = &mesh.indices[t];
    const glm::vec3 face = Unit(glm::cross(mesh.vertices[idx[1]] - mesh.vertices[idx[0]], mesh.vertices[idx[2]] - mesh.vertices[idx[0]]));
    for (int k = 0; k < 3; ++k) {
      if (glm::dot(sh.unitNormal[idx[k]], face) < kFlatCos) sh.smooth[idx[k]] = 1;
    }
  }
  return sh;
}

struct Kept {
  uint32_t tri;
  float area;
  glm::vec3 normal;  // of the new triangle, unit
};

/// Kept triangles, one per cycle of three clusters (the same cycle wound the other way is the back of a
/// thin panel and stays); of several, the largest original gives the colours and uv.
std::vector<Kept> KeptTriangles(const Mesh& mesh, const std::vector<uint32_t>& tris,
                                const std::vector<uint32_t>& clusterOf, const std::vector<glm::vec3>& position) {
  std::vector<Kept> kept;
  KeyTable keptOfCycle(tris.size());
  for (uint32_t t : tris) {
    const uint32_t* idx = &mesh.indices[t];
    uint32_t c[3] = {clusterOf[idx[0]], clusterOf[idx[1]], clusterOf[idx[2]]};
    if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
    const glm::vec3 was = glm::cross(mesh.vertices[idx[1]] - mesh.vertices[idx[0]], mesh.vertices[idx[2]] - mesh.vertices[idx[0]]);
    const glm::vec3 now = glm::cross(position[c[1]] - position[c[0]], position[c[2]] - position[c[0]]);
    const float nowLength = glm::length(now);
    if (!(nowLength > 1e-12f) || glm::dot(now, was) <= 0.0f) continue;  // collapsed flat or turned over
    const int first = c[0] < c[1] ? (c[0] < c[2] ? 0 : 2) : (c[1] < c[2] ? 1 : 2);
    const uint64_t key = (static_cast<uint64_t>(c[first]) << (2 * kClusterBits)) |
                         (static_cast<uint64_t>(c[(first + 1) % 3]) << kClusterBits) | c[(first + 2) % 3];
    const float area = glm::length(was);
    bool added = false;
    const uint32_t slot = keptOfCycle.Find(key, static_cast<uint32_t>(kept.size()), added);
    if (added) {
      kept.push_back({t, area, now / nowLength});
    } else if (area > kept[slot].area) {
      kept[slot] = {t, area, now / nowLength};
    }
  }
  return kept;
}

/// Smooth vertices averaged per cluster and side: the shared vertex of each, and which one each smooth
/// vertex goes to.
struct SharedVertices {
  std::vector<Accum> shared;
  std::vector<uint32_t> of;  // per vertex; kNone for a flat one
};

SharedVertices ShareSmoothVertices(const Mesh& mesh, const std::vector<uint8_t>& used, const Shading& sh,
                                   const std::vector<uint32_t>& clusterOf, bool hasNormals, bool hasUv,
                                   bool hasColors) {
  const size_t n = mesh.vertices.size();
  SharedVertices sv;
  sv.of.assign(n, kNone);
  if (!hasNormals) return sv;
  KeyTable sharedOfKey(n);
  for (size_t v = 0; v < n; ++v) {
    if (!used[v] || !sh.smooth[v]) continue;
    const glm::vec3 nv = sh.unitNormal[v];
    bool added = false;
    sv.of[v] = sharedOfKey.Find((static_cast<uint64_t>(clusterOf[v]) << 3) | Side(nv),
                                static_cast<uint32_t>(sv.shared.size()), added);
    if (added) sv.shared.emplace_back();
    Accum& acc = sv.shared[sv.of[v]];
    acc.normal += nv;
    if (hasUv) acc.uv += mesh.uv[v];
    if (hasColors) acc.color += mesh.colors[v];
    acc.count += 1.0f;
  }
  return sv;
}

/// Writes the kept triangles into `m`, corner by corner.
void EmitTriangles(const Mesh& mesh, const std::vector<Kept>& kept, const std::vector<uint32_t>& clusterOf,
                   const std::vector<glm::vec3>& position, const Shading& sh, SharedVertices& sv, bool hasUv,
                   bool hasColors, Mesh& m) {
  m.vertices.reserve(kept.size() * 3);
  auto emit = [&](glm::vec3 p, glm::vec3 normal, glm::vec2 uv, glm::vec4 color) {
    m.vertices.push_back(p);
    m.normals.push_back(normal);
    if (hasUv) m.uv.push_back(uv);
    if (hasColors) m.colors.push_back(color);
    return static_cast<uint32_t>(m.vertices.size() - 1);
  };
  KeyTable flatOfCorner(kept.size() * 3);
  for (const Kept& k : kept) {
    const uint32_t* idx = &mesh.indices[k.tri];
    for (int corner = 0; corner < 3; ++corner) {
      const uint32_t v = idx[corner];
      const glm::vec3 p = position[clusterOf[v]];
      const glm::vec2 uv = hasUv ? mesh.uv[v] : glm::vec2(0.0f);
      const glm::vec4 color = hasColors ? mesh.colors[v] : glm::vec4(1.0f);
      if (!sh.smooth[v]) {
        // Shared with the other triangles of its face that this corner's vertex still touches (the two
        // halves of a quad), so flat parts cost no more vertices than they did.
        const uint64_t key = (static_cast<uint64_t>(v) << 30) | Quantised(k.normal);
        bool added = false;
        uint32_t& index = flatOfCorner.Find(key, 0u, added);
        if (added) index = emit(p, k.normal, uv, color);
        m.indices.push_back(index);
        continue;
      }
      Accum& acc = sv.shared[sv.of[v]];
      const glm::vec3 normal = Unit(acc.normal);
      if (glm::dot(normal, k.normal) < 0.2f) {
        // The cluster's average leans too far from this triangle (a sharp fold): light it as a face.
        m.indices.push_back(emit(p, k.normal, acc.uv / acc.count, acc.color / acc.count));
        continue;
      }
      if (acc.out == kNone) acc.out = emit(p, normal, acc.uv / acc.count, acc.color / acc.count);
      m.indices.push_back(acc.out);
    }
  }
}

}  // namespace

float MeshSimplify::SurfaceArea(const Mesh& mesh) {
  double area = 0.0;
  const size_t n = mesh.vertices.size();
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    const float twice = glm::length(glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]));
    if (std::isfinite(twice)) area += 0.5 * twice;
  }
  return static_cast<float>(area);
}

std::shared_ptr<Mesh> MeshSimplify::Cluster(const Mesh& mesh, float cellSize) {
  auto out = std::make_shared<Mesh>();
  out->name = mesh.name;
  out->allowLod = false;  // a coarse copy is never simplified again
  const size_t n = mesh.vertices.size();
  if (mesh.released() || n == 0 || mesh.indices.size() < 3) return out;
  if (!std::isfinite(cellSize) || cellSize <= 0.0f) {
    *out = mesh;
    out->allowLod = false;
    return out;
  }
  const bool hasNormals = mesh.normals.size() == n, hasUv = mesh.uv.size() == n, hasColors = mesh.colors.size() == n;

  const Carried carried = CarriedTriangles(mesh);
  if (carried.tris.empty()) return out;
  const Grid grid = GridOver(carried.lo, carried.hi, cellSize);

  // Clusters, placed where the planes of their faces meet best.
  const Clusters clusters = ClusterVertices(mesh, carried.used, grid);
  if (clusters.sums.size() >= (uint64_t{1} << kClusterBits)) {
    *out = mesh;  // finer than anything worth drawing coarse
    out->allowLod = false;
    return out;
  }
  std::vector<glm::vec3> position(clusters.sums.size());
  PlaceClusters(mesh, carried.tris, clusters.of, clusters.sums, clusters.counts, position);

  const Shading shading = ShadingOf(mesh, carried, hasNormals);
  const std::vector<Kept> kept = KeptTriangles(mesh, carried.tris, clusters.of, position);
  if (kept.empty()) return out;
  SharedVertices shared = ShareSmoothVertices(mesh, carried.used, shading, clusters.of, hasNormals, hasUv, hasColors);

  Mesh& m = *out;
  EmitTriangles(mesh, kept, clusters.of, position, shading, shared, hasUv, hasColors, m);
  m.RecalculateBounds();
  m.MarkModified();
  return out;
}

std::shared_ptr<Mesh> MeshSimplify::ToTriangleCount(const Mesh& mesh, size_t targetTriangles) {
  const size_t have = mesh.triangleCount();
  if (mesh.released() || have == 0 || targetTriangles >= have) return Cluster(mesh, 0.0f);
  targetTriangles = std::max<size_t>(targetTriangles, 1);
  // A surface cut by cubes of side h has about area / h² cells on it and two triangles per cell.
  const float area = SurfaceArea(mesh);
  float cell = std::sqrt(2.0f * std::max(area, 1e-12f) / static_cast<float>(targetTriangles));
  std::shared_ptr<Mesh> best;
  float bestMiss = std::numeric_limits<float>::max();
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::shared_ptr<Mesh> tried = Cluster(mesh, cell);
    const float got = static_cast<float>(std::max<size_t>(tried->triangleCount(), 1));
    const float miss = std::abs(std::log(got / static_cast<float>(targetTriangles)));
    if (tried->triangleCount() <= have && miss < bestMiss) {
      best = tried;
      bestMiss = miss;
    }
    if (miss < 0.15f) break;
    cell *= std::clamp(std::sqrt(got / static_cast<float>(targetTriangles)), 0.5f, 2.0f);
  }
  return best ? best : Cluster(mesh, 0.0f);
}
