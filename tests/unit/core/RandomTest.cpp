#include <gtest/gtest.h>

#include "platform/core/Random.h"

TEST(Random, WholeNumberDrawsHitBothEnds) {
  Rng rng(7);
  bool low = false, high = false;
  for (int i = 0; i < 2000; ++i) {
    int v = rng.Int(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 6);
    low |= v == 3;
    high |= v == 6;
  }
  EXPECT_TRUE(low);
  EXPECT_TRUE(high);
  EXPECT_EQ(rng.Int(5, 5), 5);
  EXPECT_EQ(rng.Int(-2147483647 - 1, 2147483647) <= 2147483647, true);
}

TEST(Random, SameSeedSameNumbersAndSphereDraws) {
  Rng a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextU32(), b.NextU32());
  for (int i = 0; i < 500; ++i) {
    EXPECT_LE(glm::length(a.insideUnitSphere()), 1.0f + 1e-6f);
    EXPECT_NEAR(glm::length(a.onUnitSphere()), 1.0f, 1e-5f);
    float v = a.value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}
