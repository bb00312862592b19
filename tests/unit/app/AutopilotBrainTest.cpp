/*
 * Tests the autopilot's decisions without the game, on plain numbers. In the driving tests a toy
 * car and the brain form a closed loop: the car's state goes into Tick, the command that comes
 * back moves the car by 0.02 s, and this repeats until the brain asks for a new path or the ticks
 * run out. SetPath has to come first, as it gives the brain its route. The prey tests need no
 * loop: they call the static PickPrey on fixed positions and compare the index it returns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ai/AutopilotBrain.h"

namespace {

/// A kinematic bicycle: enough to check that the driver follows a path and plans its speed.
struct ToyCar {
  glm::vec3 pos{0, 0, 0};
  float heading = 0;  // radians, 0 = +z, positive turning right
  float speed = 0;
  bool blocked = false;

  CarState State() const { return {pos, {std::sin(heading), 0, std::cos(heading)}, {0, 1, 0}, speed}; }
  void Apply(const DriveCommand& c, float dt) {
    // The brake acts against the motion, so its sign follows the speed. At 10 m/s a full brake
    // takes off 8 * 0.02 = 0.16 m/s in one tick.
    float accel = c.throttle * 5.0f - (speed > 0 ? 1 : -1) * c.brake * 8.0f;
    speed += accel * dt;
    // Only forward speed is cut, like a wall in front of the bumper, so reversing remains
    // possible.
    if (blocked && speed > 0) speed = 0;
    float steer = c.steering * 32.0f * 3.14159f / 180.0f;
    // Full steering is 32 degrees, which with 2.6 m between the axles gives a turning circle of
    // about 4.2 m radius. A negative speed turns the heading the other way, as in a real car
    // backing up.
    heading += speed / 2.6f * std::tan(steer) * dt;
    pos += glm::vec3(std::sin(heading), 0, std::cos(heading)) * speed * dt;
  }
};

}  // namespace

TEST(AutopilotBrain, FollowsASquareAndSlowsForItsCorners) {
  AutopilotBrain brain;
  brain.SetPath({{0, 0, 0}, {0, 0, 150}, {150, 0, 150}, {150, 0, 0}, {40, 0, 0}});
  ToyCar car;
  float maxOffPath = 0, maxSpeed = 0, speedAtFirstCorner = 100;
  // 3000 ticks are 60 s for a path of 560 m, so the car must average over 9 m/s to finish in time.
  for (int i = 0; i < 3000 && !brain.wantsNewPath(); ++i) {
    car.Apply(brain.Tick(car.State(), 0.02f), 0.02f);
    maxSpeed = std::max(maxSpeed, car.speed);
    // The lowest speed within 8 m of the corner at (0, 0, 150) is kept. It starts at 100, so a car
    // that never gets there fails the check below.
    if (std::abs(car.pos.z - 150) < 8 && car.pos.x < 8) speedAtFirstCorner = std::min(speedAtFirstCorner, car.speed);
    // Distance to the square's edges walked so far.
    float d = std::min({std::abs(car.pos.x), std::abs(car.pos.z - 150), std::abs(car.pos.x - 150), std::abs(car.pos.z)});
    maxOffPath = std::max(maxOffPath, d);
  }
  EXPECT_TRUE(brain.wantsNewPath()) << "never reached the end of its path";
  EXPECT_LT(glm::distance(car.pos, glm::vec3(40, 0, 0)), 15.0f);
  EXPECT_GT(maxSpeed, 15.0f);
  EXPECT_LT(speedAtFirstCorner, 11.0f);
  EXPECT_LT(maxOffPath, 8.0f);
}

TEST(AutopilotBrain, BacksOutWhenStuckAndAsksForANewPathAfterRepeatedTries) {
  AutopilotBrain brain;
  brain.SetPath({{0, 0, 0}, {0, 0, 300}});
  ToyCar car;
  car.blocked = true;
  bool reversed = false;
  for (int i = 0; i < 2000 && !brain.wantsNewPath(); ++i) {
    DriveCommand c = brain.Tick(car.State(), 0.02f);
    reversed |= c.throttle < 0;
    car.Apply(c, 0.02f);
    // Cleared after Apply, so the speed never builds up and each attempt at backing out gains next
    // to nothing. That forces the repeated tries the test counts.
    if (car.speed < 0) car.speed = 0;  // a wall behind too
  }
  EXPECT_TRUE(reversed);
  EXPECT_GE(brain.stuckCount(), 3);
  EXPECT_TRUE(brain.wantsNewPath());
}

TEST(AutopilotBrain, HuntsTheNearestCarAheadAndKeepsToItsPrey) {
  const CarState hunter{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 10.0f};
  struct Case {
    const char* what;
    std::vector<glm::vec3> cars;
    int expected;
    const glm::vec3* previous;
  };
  // The earlier prey is given as a position, not an index. In the last case the car at (31, 0, 2)
  // is about 2.2 m from it and is taken for the same one, which outweighs the car 45 m straight
  // ahead.
  const glm::vec3 hunted{30, 0, 0};
  const Case cases[] = {
      {"nobody about", {}, -1, nullptr},
      {"the nearer of two ahead", {{0, 0, 80}, {2, 0, 40}}, 1, nullptr},
      {"one ahead before a nearer one behind", {{0, 0, -40}, {0, 0, 90}}, 1, nullptr},
      {"one to the side counts twice as far", {{50, 0, 0}, {0, 0, 90}}, 1, nullptr},
      {"a car behind when it is the only one", {{0, 0, -60}}, 0, nullptr},
      {"out of reach", {{0, 0, 500}}, -1, nullptr},
      {"the prey hunted so far, over a slightly nearer car", {{0, 0, 45}, {31, 0, 2}}, 1, &hunted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AutopilotBrain::PickPrey(hunter, c.cars, 400.0f, c.previous), c.expected);
  }
}

TEST(AutopilotBrain, HuntsByTheDriveThereNotAsTheCrowFlies) {
  // Two cars ahead: the nearer one is across a block (a long way round by the streets), the other straight
  // down the road. A car with no drive to it at all is never the prey.
  const CarState hunter{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 10.0f};
  // `streetMeters` runs parallel to this list, and -1 marks a car that cannot be reached. The
  // third car is the closest in a straight line at 20 m, so picking it would show that the mark
  // was ignored.
  const std::vector<glm::vec3> cars{{5, 0, 40}, {0, 0, 90}, {0, 0, 20}};
  struct Case {
    const char* what;
    std::vector<float> streetMeters;
    int expected;
  };
  const Case cases[] = {
      {"by the streets the far one is nearer", {260.0f, 92.0f, -1.0f}, 1},
      {"the nearer one when both are straight down the road", {41.0f, 92.0f, -1.0f}, 0},
      {"nothing reachable", {-1.0f, -1.0f, -1.0f}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AutopilotBrain::PickPrey(hunter, cars, 400.0f, nullptr, &c.streetMeters), c.expected);
  }
}
