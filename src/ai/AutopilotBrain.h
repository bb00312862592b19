// The autopilot's driving logic, free of engine types so it can be tested on its own: it follows a path of
// corners with a look-ahead point, plans its speed so it can brake for the corners ahead, and backs out when
// it is stuck. The Autopilot component feeds it the car's state and hands its commands to the controller.
#pragma once

#include <vector>

#include <glm/glm.hpp>

struct DriveCommand {
  float steering = 0.0f;   // -1 left … 1 right
  float throttle = 0.0f;   // -1 reverse … 1 forward
  float brake = 0.0f;      // 0 … 1
  float handbrake = 0.0f;  // 0 … 1
};

struct CarState {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0, 0, 1};
  glm::vec3 up{0, 1, 0};
  float forwardSpeed = 0.0f;  // m/s, negative when rolling backwards
};

struct AutopilotTuning {
  float maxSteerDegrees = 32.0f;   // the steering angle the controller reaches at full lock
  float cruiseSpeed = 21.0f;       // m/s on straights (about 75 km/h)
  float minCornerSpeed = 6.5f;     // m/s through a right-angle turn
  float brakeDecel = 4.5f;         // m/s² the planner assumes when slowing for a corner
  float stuckSpeed = 1.0f;         // below this with throttle asked, the car may be stuck
  float stuckSeconds = 1.5f;       // … for this long before backing out
  float reverseSeconds = 1.6f;
  float offPathMeters = 9.0f;      // farther from the path than this: ask for a new one
  float arriveMeters = 12.0f;      // this close to the last corner: ask for a new destination
  float mergeCornersMeters = 4.0f; // corners closer than this are one turn
  float cornerWidening = 3.5f;
  float cornerExitMeters = 9.0f;   // a corner keeps the car at its speed until it is this far past it     // m an inner corner of a right-angle turn moves toward the road's middle
};

class AutopilotBrain {
 public:
  explicit AutopilotBrain(AutopilotTuning tuning = {}) : tuning_(tuning) {}

  void SetPath(std::vector<glm::vec3> corners);
  const std::vector<glm::vec3>& path() const { return path_; }
  /// True when the driver needs a (new) destination and path: none yet, arrived, off the path, or stuck
  /// again and again.
  bool wantsNewPath() const { return wantsNewPath_; }

  DriveCommand Tick(const CarState& car, float dt);
  /// The speed on straights from now on (m/s); corners are planned from it as before.
  void SetCruiseSpeed(float metresPerSecond) { tuning_.cruiseSpeed = metresPerSecond; }
  float cruiseSpeed() const { return tuning_.cruiseSpeed; }

  /// The car to hunt among `cars` (their positions), or -1 when there is none within `maxMeters`: the
  /// nearest, where a car to the side counts as twice as far and one behind as three times (turning round
  /// costs more than driving on). A car within 12 m of `previous` (the one hunted so far) counts as half as
  /// far, so the hunt stays on one car until it is a wreck. With `streetMeters` (one per car: the length of
  /// the drive there, negative when there is none) a car counts by that drive, not as the crow flies, and a
  /// car with no drive to it is left alone.
  static int PickPrey(const CarState& hunter, const std::vector<glm::vec3>& cars, float maxMeters,
                      const glm::vec3* previous = nullptr, const std::vector<float>* streetMeters = nullptr);

  int stuckCount() const { return stuckCount_; }
  bool reversing() const { return reverseLeft_ > 0.0f; }

 private:
  float DesiredSpeed(const CarState& car) const;
  float CornerSpeed(size_t corner) const;
  glm::vec3 LookAheadPoint(glm::vec3 position, float distance) const;
  void AdvanceSegment(glm::vec3 position);

  AutopilotTuning tuning_;
  std::vector<glm::vec3> path_;
  size_t segment_ = 0;  // the car is between path_[segment_] and path_[segment_ + 1]
  bool wantsNewPath_ = true;
  float slowFor_ = 0.0f;
  float reverseLeft_ = 0.0f;
  float reverseSteer_ = 0.0f;
  int stuckCount_ = 0;
  int stuckSincePath_ = 0;
};
