/*
 * Pins the conventions that placement and steering code depends on: a left-handed world with +y
 * up, +z forward and +x right, angles in degrees, and positive yaw turning right. The tests
 * compare rotated axes with known directions, take Euler angles to a quaternion and back, and feed
 * in degenerate directions that must still give finite rotations. Rounding of halves is checked at
 * the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(WorldConventions, LeftHandedAxesAndEuler) {
  struct Row {
    const char* what;
    glm::vec3 got;
    glm::vec3 expected;
  };
  // A yaw of 90 carries +z to +x and +x to -z.
  glm::quat facingX = Math::Euler(0, 90, 0);
  // In the last row the point lies (10, 0, 0) from the origin given, straight along the facing
  // direction, so its local position is (0, 0, 10). In the row for yaw 30 the numbers are the sine
  // and cosine of 30 degrees.
  Row rows[] = {
      {"Euler (0, 90, 0) faces +x", Math::Forward(facingX), {1, 0, 0}},
      {"a car facing +x has -z on its right", Math::Right(facingX), {0, 0, -1}},
      {"identity faces +z with +x on its right", Math::Right(Math::kIdentity), {1, 0, 0}},
      {"pitch 90 looks down", Math::Forward(Math::Euler(90, 0, 0)), {0, -1, 0}},
      {"roll 90 puts up toward -x", Math::Up(Math::Euler(0, 0, 90)), {-1, 0, 0}},
      {"LookRotation(+x) faces +x", Math::Forward(Math::LookRotation({1, 0, 0})), {1, 0, 0}},
      {"LookRotation with a collinear up still faces forward, finite",
       Math::Forward(Math::LookRotation({0, 1, 0}, {0, 1, 0})),
       {0, 1, 0}},
      {"a positive yaw turns right seen from above", Math::Forward(Math::Euler(0, 30, 0)),
       {0.5f, 0, 0.8660254f}},
      {"a point ahead has positive local z",
       Math::InverseTransformPoint({10, 0, 5}, facingX, {1, 1, 1}, {20, 0, 5}),
       {0, 0, 10}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ExpectNear(r.got, r.expected);
  }
}

TEST(WorldConventions, EulerRoundTripsInZeroTo360) {
  glm::vec3 cases[] = {{10, 20, 30}, {350, 270, 5}, {0, 359, 0}, {45, 180, 90}, {300, 10, 200}};
  for (glm::vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    glm::quat q = Math::Euler(e);
    glm::vec3 back = Math::EulerAngles(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Different Euler triples can describe one rotation, so the rotations are compared and not the
    // three angles.
    EXPECT_LT(Math::Angle(q, Math::Euler(back)), 0.01f);
  }
}

TEST(WorldConventions, LookRotationIsNeverNaN) {
  // Up and down are collinear with the up vector, and a zero or tiny vector has no usable
  // direction; a plain cross product and normalise would divide by zero there.
  glm::vec3 forwards[] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 0}, {1e-9f, 0, 0}, {0, 5, 0}};
  for (glm::vec3 f : forwards) {
    glm::quat q = Math::LookRotation(f, Math::kUp);
    EXPECT_TRUE(Math::IsFinite(q));
    // A near-zero input has no direction to compare with, so for it only finiteness is checked.
    if (glm::length(f) > 1e-3f) ExpectNear(Math::Forward(q), glm::normalize(f));
  }
  EXPECT_TRUE(Math::IsFinite(Math::LookRotation({1, 0, 0}, {0, 0, 0})));
}

TEST(WorldConventions, SignedAngleIsPositiveTurningRight) {
  EXPECT_NEAR(Math::SignedAngle({0, 0, 1}, {1, 0, 0}, Math::kUp), 90.0f, 1e-3f);
  EXPECT_NEAR(Math::SignedAngle({0, 0, 1}, {-1, 0, 0}, Math::kUp), -90.0f, 1e-3f);
  // The shorter way from 350 to 10 crosses 0, which gives +20 and not -340.
  EXPECT_NEAR(Math::DeltaAngle(350, 10), 20.0f, 1e-4f);
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; other values go to the nearest
// integer.
TEST(Rounding, HalfToEven) {
  struct Row {
    double in;
    int out;
  } rows[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {7.8, 8}, {2.2, 2}, {-0.5, 0}, {3.5, 4}};
  for (auto r : rows) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(Math::RoundHalfEven(r.in), r.out);
  }
  EXPECT_EQ(Math::RoundHalfEven(std::nan("")), 0);
}
