#pragma once
// Small shape helpers shared by the city's builders: rectangles cut from rectangles, and the quads that
// make up the ground meshes.

#include <vector>

#include "city/CityLayout.h"
#include "city/CityRandom.h"

class CityGeometry {
 public:
  /// `r` grown (or shrunk, for negative `by`) on every side.
  static CityRect Grow(const CityRect& r, float by);
  static bool Overlaps(const CityRect& a, const CityRect& b);
  static CityRect Intersect(const CityRect& a, const CityRect& b);
  /// The parts of `a` outside `cut`, as up to four non-overlapping rectangles.
  static std::vector<CityRect> Subtract(const CityRect& a, const CityRect& cut);

  /// A flat, upward-facing rectangle at height `y`, cut into pieces no longer than `maxPiece` on a side
  /// (long thin triangles make poor colliders).
  static void AddFlatRect(CityMesh& mesh, const CityRect& r, float y, float maxPiece);
  /// The four upright faces of a kerb of height `height` round `r`.
  static void AddKerbSides(CityMesh& mesh, const CityRect& r, float height);
  /// Picks `count` of `points` (those not yet `taken`) spread out over the city: the first at random, each
  /// next the one farthest from everything picked so far and from `keepAwayFrom`. Marks them taken.
  static std::vector<int> PickSpread(const std::vector<glm::vec2>& points, int count, CityRandom& random,
                                     std::vector<char>& taken, const std::vector<glm::vec2>& keepAwayFrom = {});
  /// The piers along a boundary wall, one every 9 m on its face towards `cityMiddle`: their footprints.
  static std::vector<CityRect> WallPiers(const CityWall& wall, glm::vec2 cityMiddle);
  /// Heading in degrees [0, 360) of a direction on the ground.
  static float YawOf(glm::vec3 direction);
};
