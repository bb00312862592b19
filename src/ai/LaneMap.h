// The city's lanes as a car on them sees them: is the car on a lane (its centre within 2 m of a lane's
// centre line) and is it driving along that lane or against it. A lane's centre line runs on through the
// intersections at both of its ends (by a road's width), so a car crossing or turning there is on the
// lanes it joins. A grid over the city keeps each question to the few lanes near the car.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

struct CityLayout;

class LaneMap {
 public:
  LaneMap() = default;
  explicit LaneMap(const CityLayout& city);

  struct Verdict {
    bool offLane = false;   // more than kLaneMeters from the centre line of every lane
    bool wrongWay = false;  // heading more than 90° from every lane within kLaneMeters (or from the
                            // nearest lane when none is that near)
  };

  /// The verdict for a car whose centre is at `position` heading along `forward` (world axes; height is
  /// ignored). A map without lanes finds every car on its lane.
  Verdict Judge(glm::vec3 position, glm::vec3 forward) const;
  bool empty() const { return lanes_.empty(); }

  /// m: how far a car's centre may be from a lane's centre line and still be on it.
  static constexpr float kLaneMeters = 2.0f;
  /// m: the side of a grid cell.
  static constexpr float kCellMeters = 10.0f;
  /// m: a cell lists every lane this near to any point of it, so the nearest lane of a car is found in
  /// its cell whenever one is this near (farther, every lane is looked at).
  static constexpr float kNearbyMeters = 15.0f;

 private:
  struct Lane {
    glm::vec2 a, b, dir;
  };
  static float Distance(glm::vec2 p, const Lane& lane);
  int CellIndex(glm::vec2 p) const;  // -1 outside the grid

  std::vector<Lane> lanes_;
  glm::vec2 origin_{0.0f};
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<int>> cells_;  // lane indices, row by row
};
