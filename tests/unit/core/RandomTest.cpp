#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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
  Rng same = rng;
  EXPECT_EQ(rng.Int(6, 3), same.Int(3, 6)) << "swapped ends draw as the same range";
  // The whole int range spans 2^32 values: each raw draw is one of them, with nothing rejected.
  Rng copy = rng;
  EXPECT_EQ(rng.Int(-2147483647 - 1, 2147483647), int64_t{-2147483647 - 1} + int64_t{copy.NextU32()});
  EXPECT_EQ(rng.Int(-2147483647 - 1, 2147483647), int64_t{-2147483647 - 1} + int64_t{copy.NextU32()});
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

// Every seeded city and run rests on these numbers: a change to the generator or its seeding changes all
// of them, and must be made on purpose. Seed 1 is the game's default seed.
TEST(Random, GoldenDrawsForSeedOne) {
  Rng raw(1);
  const uint32_t words[] = {0x650941ba, 0x54d30301, 0x25d2f321, 0x3fabdca9, 0x2ab8e0a6, 0xf9890067};
  for (uint32_t w : words) EXPECT_EQ(raw.NextU32(), w);

  Rng dice(1);
  std::vector<int> rolls;
  for (int i = 0; i < 10; ++i) rolls.push_back(dice.Int(1, 6));
  EXPECT_EQ(rolls, (std::vector<int>{3, 2, 1, 2, 2, 6, 6, 4, 4, 4}));

  // value() is the top 24 bits of a word over 2^24 - 1.
  Rng fractions(1);
  for (uint32_t w : {6621505u, 5559043u, 2478835u}) EXPECT_EQ(fractions.value(), static_cast<float>(w) / 16777215.0f);

  // The global stream seeds the same way.
  Random::InitState(1);
  EXPECT_EQ(Random::stream().NextU32(), words[0]);
  EXPECT_EQ(Random::Int(1, 6), 2);
}
