/*
 * Builds and reworks meshes whose vertices, normals, uv and colours are parallel arrays reached
 * through one index list. Lofting and appending put new vertices at the end and shift their
 * indices by the old count, so what the mesh already holds keeps its numbers. Splitting also adds
 * vertices at the end but replaces the whole index list. Appending, splitting and finishing bring
 * the four arrays to one length, while lofting fills them itself. Finishing takes the mesh over,
 * so it comes after the geometry is in.
 */
#include "platform/graphics/MeshTools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace {

// A fractional power of a negative number is NaN, so the magnitude is raised and the sign put
// back: -0.25 to the power 0.5 gives -0.5.
float SignedPow(float v, float e) { return std::copysign(std::pow(std::fabs(v), e), v); }

}  // namespace

// Vertices, uv and colours are pushed in step, so they stay matched only if the three had equal
// lengths before the call.
void MeshTools::AppendLoft(Mesh& mesh, const std::vector<LoftSection>& sections, int ringPoints, float roundness,
                           Color color) {
  if (sections.size() < 2 || ringPoints < 4) return;
  // Roundness 4 gives exponent 0.5, which lifts the 0.707 of cos and sin at 45 degrees to 0.841
  // and so pushes the ring out towards its corners. The floor of 0.5 keeps the exponent at 4 or
  // less and the divisor off zero.
  const float exponent = 2.0f / std::max(roundness, 0.5f);
  const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
  const size_t firstNew = mesh.vertices.size();
  for (const LoftSection& s : sections) {
    const float cy = (s.bottom + s.top) * 0.5f;
    const float hy = (s.top - s.bottom) * 0.5f;
    for (int i = 0; i < ringPoints; ++i) {
      // Start at the bottom centre and go round through +x (right side), top and -x.
      const float t = -1.5707963f + 6.2831853f * static_cast<float>(i) / static_cast<float>(ringPoints);
      const float c = SignedPow(std::cos(t), exponent);
      const float sn = SignedPow(std::sin(t), exponent);
      const float y = cy + hy * sn;
      // A section without height would divide by zero here; it takes its bottom width all round.
      const float up = hy > 1e-6f ? (y - s.bottom) / (s.top - s.bottom) : 0.0f;
      const float hw = s.halfWidthBottom + (s.halfWidthTop - s.halfWidthBottom) * up;
      mesh.vertices.push_back({hw * c, y, s.z});
      mesh.uv.push_back({static_cast<float>(i) / static_cast<float>(ringPoints), up});
      mesh.colors.push_back(color.vec4());
    }
  }
  const uint32_t n = static_cast<uint32_t>(ringPoints);
  for (uint32_t s = 0; s + 1 < sections.size(); ++s) {
    for (uint32_t i = 0; i < n; ++i) {
      // The modulo closes the ring: with 8 points, point 7 joins point 0.
      const uint32_t a = base + s * n + i, b = base + s * n + (i + 1) % n;
      const uint32_t c = a + n, d = b + n;
      // Clockwise seen from outside.
      mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
    }
  }
  // End caps: a centre vertex each, fanned.
  auto cap = [&](size_t sectionIndex, bool front) {
    const LoftSection& s = sections[sectionIndex];
    const uint32_t centre = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({0.0f, (s.bottom + s.top) * 0.5f, s.z});
    mesh.uv.push_back({0.5f, 0.5f});
    mesh.colors.push_back(color.vec4());
    // The fan reuses the ring's own vertices, so the cap's faces also bend the normals along the
    // rim.
    const uint32_t ring = base + static_cast<uint32_t>(sectionIndex) * n;
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t a = ring + i, b = ring + (i + 1) % n;
      if (front) {
        mesh.indices.insert(mesh.indices.end(), {centre, a, b});
      } else {
        mesh.indices.insert(mesh.indices.end(), {centre, b, a});
      }
    }
  };
  cap(0, false);
  cap(sections.size() - 1, true);
  // Smooth normals for the new part only.
  mesh.normals.resize(mesh.vertices.size(), glm::vec3(0.0f));
  for (size_t i = firstNew; i < mesh.vertices.size(); ++i) mesh.normals[i] = glm::vec3(0.0f);
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    // Triangles from before the loft start below base; skipping them leaves the older normals as
    // they were.
    if (a < base) continue;
    // Left at full length, twice the triangle's area, so larger faces weigh more in the sum.
    const glm::vec3 nrm = glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
    mesh.normals[a] += nrm;
    mesh.normals[b] += nrm;
    mesh.normals[c] += nrm;
  }
  for (size_t i = firstNew; i < mesh.normals.size(); ++i) {
    const float len = glm::length(mesh.normals[i]);
    mesh.normals[i] = len > 1e-12f ? mesh.normals[i] / len : glm::vec3(0, 1, 0);
  }
}

void MeshTools::Complete(Mesh& mesh) {
  const size_t n = mesh.vertices.size();
  if (mesh.normals.size() != n) {
    // Must be read before the resize, after which the array no longer shows whether it had been
    // empty. Normals that were partly there are kept and only the gap is filled with up.
    const bool none = mesh.normals.empty();
    mesh.normals.resize(n, glm::vec3(0, 1, 0));
    if (none) mesh.RecalculateNormals();
  }
  if (mesh.uv.size() != n) mesh.uv.resize(n, glm::vec2(0.0f));
  if (mesh.colors.size() != n) mesh.colors.resize(n, glm::vec4(1.0f));
}

void MeshTools::SplitLongEdges(Mesh& mesh, const std::function<float(const glm::vec3&)>& maxLength) {
  Complete(mesh);
  const size_t vertexCount = mesh.vertices.size();
  for (uint32_t i : mesh.indices) {
    if (i >= vertexCount) return;  // broken indices: left as they are
  }
  std::unordered_map<uint64_t, uint32_t> middles;  // edge (lower index, higher index) -> its middle vertex
  auto middle = [&](uint32_t a, uint32_t b) {
    // The lower index goes in the upper 32 bits, so edges (3, 7) and (7, 3) find the same middle.
    const uint64_t key = (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
    auto found = middles.find(key);
    if (found != middles.end()) return found->second;
    const auto m = static_cast<uint32_t>(mesh.vertices.size());
    // Sums are exact to swap, so a triangle with its own copies of the corners meets the same point.
    mesh.vertices.push_back((mesh.vertices[a] + mesh.vertices[b]) * 0.5f);
    const glm::vec3 n = mesh.normals[a] + mesh.normals[b];
    const float len = glm::length(n);
    // Opposite normals cancel to nothing that could be normalised, so the first corner's is taken.
    mesh.normals.push_back(len > 1e-6f ? n / len : mesh.normals[a]);
    mesh.uv.push_back((mesh.uv[a] + mesh.uv[b]) * 0.5f);
    mesh.colors.push_back((mesh.colors[a] + mesh.colors[b]) * 0.5f);
    middles.emplace(key, m);
    return m;
  };
  std::vector<uint32_t> out;
  out.reserve(mesh.indices.size());
  // A stack of pieces still to check. It runs empty before the next source triangle, so the pieces
  // of one triangle stay together in the output.
  std::vector<std::array<uint32_t, 3>> pending;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    pending.push_back({mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]});
    while (!pending.empty()) {
      const std::array<uint32_t, 3> tri = pending.back();
      pending.pop_back();
      int cut = -1;
      float longest = 0.0f;
      for (int k = 0; k < 3; ++k) {
        const glm::vec3& a = mesh.vertices[tri[k]];
        const glm::vec3& b = mesh.vertices[tri[(k + 1) % 3]];
        const float length = glm::length(b - a);
        // The floor of 1e-3 stops the cutting even where maxLength answers zero or less. With
        // edges of 4, 3 and 5 and a limit of 2, the 5 is cut first.
        if (length > longest && length > std::max(maxLength((a + b) * 0.5f), 1e-3f)) {
          longest = length;
          cut = k;
        }
      }
      if (cut < 0) {
        out.insert(out.end(), tri.begin(), tri.end());
        continue;
      }
      // Edge (p, q) cut at m; r is the corner across: (p, m, r) and (m, q, r) keep the winding.
      const uint32_t p = tri[cut], q = tri[(cut + 1) % 3], r = tri[(cut + 2) % 3];
      const uint32_t m = middle(p, q);
      pending.push_back({m, q, r});
      pending.push_back({p, m, r});
    }
  }
  mesh.indices = std::move(out);
}

void MeshTools::Append(Mesh& mesh, const Mesh& source, const glm::mat4& placement, Color color) {
  Complete(mesh);
  const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
  // The inverse transpose keeps normals square to their faces under uneven scale: stretching x by
  // 2 turns (1, 1, 0) into (0.5, 1, 0) before it is normalised.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
  const glm::vec4 tint = color.vec4();
  for (size_t i = 0; i < source.vertices.size(); ++i) {
    mesh.vertices.push_back(glm::vec3(placement * glm::vec4(source.vertices[i], 1.0f)));
    const glm::vec3 n = i < source.normals.size() ? normalMatrix * source.normals[i] : glm::vec3(0, 1, 0);
    const float len = glm::length(n);
    mesh.normals.push_back(len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
    mesh.uv.push_back(i < source.uv.size() ? source.uv[i] : glm::vec2(0.0f));
    // A source vertex without a colour counts as white and so ends up as the plain tint.
    mesh.colors.push_back((i < source.colors.size() ? source.colors[i] : glm::vec4(1.0f)) * tint);
  }
  // A mirroring placement turns the faces inside out: swap the winding back.
  const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
  // With base 100, triangle (0, 1, 2) becomes (100, 101, 102), or (100, 102, 101) when mirrored.
  for (size_t i = 0; i + 2 < source.indices.size(); i += 3) {
    const uint32_t a = source.indices[i], b = source.indices[i + 1], c = source.indices[i + 2];
    if (mirrored) {
      mesh.indices.insert(mesh.indices.end(), {base + a, base + c, base + b});
    } else {
      mesh.indices.insert(mesh.indices.end(), {base + a, base + b, base + c});
    }
  }
}

std::shared_ptr<Mesh> MeshTools::Finish(Mesh&& mesh, const std::string& name) {
  auto out = std::make_shared<Mesh>(std::move(mesh));
  out->name = name;
  // Comes before the shrinking, since filling in attributes can make the arrays grow again.
  Complete(*out);
  // Built by appending, the arrays hold up to twice the room they use; a finished mesh keeps only its data
  // (the city and every car model stay in memory for the whole game).
  out->vertices.shrink_to_fit();
  out->normals.shrink_to_fit();
  out->uv.shrink_to_fit();
  out->colors.shrink_to_fit();
  out->indices.shrink_to_fit();
  out->RecalculateBounds();
  out->MarkModified();
  return out;
}
