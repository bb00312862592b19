/*
 * Rectangle arithmetic, grid and kerb triangles, and the placing of points and wall piers, all
 * worked out from the arguments alone. Rectangles live in the ground plane, so a glm::vec2's y is
 * the world's z. The mesh helpers append to the mesh they are given, offsetting their indices by
 * the vertices already there.
 */
#include "city/CityGeometry.h"

#include <algorithm>
#include <cmath>

CityRect CityGeometry::Grow(const CityRect& r, float by) {
  return CityRect{r.min - glm::vec2(by), r.max + glm::vec2(by)};
}

bool CityGeometry::Overlaps(const CityRect& a, const CityRect& b) {
  // Strict comparisons: rectangles that only share an edge do not overlap.
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

CityRect CityGeometry::Intersect(const CityRect& a, const CityRect& b) {
  // For rectangles that lie apart this gives min above max, so Subtract asks Overlaps first.
  return CityRect{glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

// The two strips below and above take the full width, and the side pieces only the cut's z range,
// so no corner is covered twice. Cutting the square 4..6 out of 0..10 gives two pieces of 10 by 4
// and two of 4 by 2: 96 of the 100 square metres.
std::vector<CityRect> CityGeometry::Subtract(const CityRect& a, const CityRect& cut) {
  if (!Overlaps(a, cut)) return {a};
  const CityRect c = Intersect(a, cut);
  std::vector<CityRect> parts;
  auto add = [&](CityRect r) {
    // Drops slivers of a millimetre or less, and the empty strips that arise where the cut reaches
    // the edge of `a`.
    if (r.max.x - r.min.x > 1e-3f && r.max.y - r.min.y > 1e-3f) parts.push_back(r);
  };
  add({{a.min.x, a.min.y}, {a.max.x, c.min.y}});  // below the cut, full width
  add({{a.min.x, c.max.y}, {a.max.x, a.max.y}});  // above it
  add({{a.min.x, c.min.y}, {c.min.x, c.max.y}});  // left of it, within its z range
  add({{c.max.x, c.min.y}, {a.max.x, c.max.y}});  // right of it
  return parts;
}

void CityGeometry::AddFlatRect(CityMesh& mesh, const CityRect& r, float y, float maxPiece) {
  const glm::vec2 size = r.Size();
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  // The small deduction keeps rounding noise from adding a piece: a side of 30 with maxPiece 10
  // gives 3 pieces even if the division lands a hair above 3, while 31 gives 4.
  const int nx = std::max(1, static_cast<int>(std::ceil(size.x / maxPiece - 1e-4f)));
  const int nz = std::max(1, static_cast<int>(std::ceil(size.y / maxPiece - 1e-4f)));
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int j = 0; j <= nz; ++j) {
    for (int i = 0; i <= nx; ++i) {
      // The last column takes the rectangle's edge itself and not a computed value, so neighbours
      // with the same edge meet without a gap.
      const float x = (i == nx) ? r.max.x : r.min.x + size.x * static_cast<float>(i) / static_cast<float>(nx);
      const float z = (j == nz) ? r.max.y : r.min.y + size.y * static_cast<float>(j) / static_cast<float>(nz);
      mesh.vertices.emplace_back(x, y, z);
    }
  }
  const auto row = static_cast<std::uint32_t>(nx + 1);
  for (int j = 0; j < nz; ++j) {
    for (int i = 0; i < nx; ++i) {
      const std::uint32_t a = base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
      const std::uint32_t b = a + row;  // one step along +z
      const std::uint32_t c = b + 1;
      const std::uint32_t d = a + 1;    // one step along +x
      // (a, b, c) and (a, c, d) run clockwise seen from above: their normal points up.
      mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
    }
  }
}

void CityGeometry::AddKerbSides(CityMesh& mesh, const CityRect& r, float height) {
  if (height <= 0.0f) return;
  const glm::vec3 corners[4] = {{r.min.x, 0.0f, r.min.y}, {r.min.x, 0.0f, r.max.y},
                                {r.max.x, 0.0f, r.max.y}, {r.max.x, 0.0f, r.min.y}};
  // Each side gets four vertices of its own, so a normal computed from them is not blended round
  // the corner.
  for (int k = 0; k < 4; ++k) {
    const glm::vec3 p0 = corners[k];
    const glm::vec3 p1 = corners[(k + 1) % 4];
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(p0);
    mesh.vertices.push_back(p1);
    mesh.vertices.push_back(p1 + glm::vec3(0.0f, height, 0.0f));
    mesh.vertices.push_back(p0 + glm::vec3(0.0f, height, 0.0f));
    // Same winding rule as the tops: the face's normal points away from the raised area.
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

float CityGeometry::YawOf(glm::vec3 d) {
  // With x as the first argument, +z gives 0 and +x gives 90. A direction of -x gives -90, which
  // becomes 270 below.
  float yaw = std::atan2(d.x, d.z) * 57.29578f;
  if (yaw < 0.0f) yaw += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360 in a float; this brings it back to 0.
  if (yaw >= 360.0f) yaw -= 360.0f;
  return yaw;
}

// `nearest` holds each point's distance to the closest chosen or avoided point and is updated
// after every pick, so each round is a single scan. For points at 0, 10 and 100 on a line with 0
// picked first, 100 comes next and then 10. `taken` needs an entry for every point, and the result
// is shorter than `count` when the free points run out.
std::vector<int> CityGeometry::PickSpread(const std::vector<glm::vec2>& points, int count, CityRandom& random,
                                          std::vector<char>& taken, const std::vector<glm::vec2>& keepAwayFrom) {
  std::vector<int> picked;
  std::vector<float> nearest(points.size(), 1e30f);  // squared distance to the closest chosen point
  auto consider = [&](glm::vec2 p) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      const glm::vec2 d = points[i] - p;
      nearest[i] = std::min(nearest[i], glm::dot(d, d));
    }
  };
  for (glm::vec2 p : keepAwayFrom) consider(p);
  std::vector<int> free;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!taken[i]) free.push_back(static_cast<int>(i));
  }
  while (static_cast<int>(picked.size()) < count && !free.empty()) {
    int best = -1;
    // The random stream is used only when there is nothing to keep away from; otherwise the choice
    // follows from the distances alone.
    if (picked.empty() && keepAwayFrom.empty()) {
      best = free[static_cast<std::size_t>(random.Int(0, static_cast<int>(free.size()) - 1))];
    } else {
      // Starting below zero lets a point at distance 0, a duplicate of a chosen one, still be
      // picked. On a tie the lowest index wins, as `free` stays in ascending order.
      float bestDistance = -1.0f;
      for (int i : free) {
        if (nearest[static_cast<std::size_t>(i)] > bestDistance) {
          bestDistance = nearest[static_cast<std::size_t>(i)];
          best = i;
        }
      }
    }
    picked.push_back(best);
    taken[static_cast<std::size_t>(best)] = 1;
    free.erase(std::find(free.begin(), free.end(), best));
    consider(points[static_cast<std::size_t>(best)]);
  }
  return picked;
}

std::vector<CityRect> CityGeometry::WallPiers(const CityWall& wall, glm::vec2 cityMiddle) {
  constexpr float kPierSpacing = 9.0f, kPierWidth = 0.6f, kPierDepth = 0.22f;  // metres
  const glm::vec2 centre(wall.centre.x, wall.centre.z), half(wall.size.x * 0.5f, wall.size.z * 0.5f);
  const bool alongX = wall.size.x > wall.size.z;
  const glm::vec2 along = alongX ? glm::vec2(1, 0) : glm::vec2(0, 1);
  const glm::vec2 across = alongX ? glm::vec2(0, 1) : glm::vec2(1, 0);
  // The sign of the offset towards the middle, measured across the wall, picks the face the piers
  // stand on.
  const float inward = glm::dot(cityMiddle - centre, across) >= 0.0f ? 1.0f : -1.0f;
  const float length = alongX ? wall.size.x : wall.size.z, halfDepth = alongX ? half.y : half.x;
  // Counts whole gaps, so there is one pier more than that: a 20 m wall has 2 gaps and piers at
  // -9, 0 and 9 from its centre. A wall shorter than 9 m gets a single pier in the middle.
  const int count = static_cast<int>(length / kPierSpacing);
  std::vector<CityRect> piers;
  for (int k = 0; k <= count; ++k) {
    const float offset = -0.5f * count * kPierSpacing + k * kPierSpacing;
    // Half the wall's depth plus half the pier's puts the pier's back flush against the wall's
    // face.
    const glm::vec2 pierCentre = centre + along * offset + across * (inward * (halfDepth + kPierDepth * 0.5f));
    const glm::vec2 pierHalf = along * (kPierWidth * 0.5f) + across * (kPierDepth * 0.5f);
    piers.push_back({pierCentre - pierHalf, pierCentre + pierHalf});
  }
  return piers;
}
