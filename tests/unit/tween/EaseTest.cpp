/*
 * Checks the easing curves and the punch curve as pure functions of progress, with no scene or
 * engine running. One test sweeps the whole enum for properties shared by each curve, the next
 * pins single values worked out by hand, and the last covers the punch curve, which returns to 0
 * instead of ending at 1.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"
#include "platform/tween/Tweeners.h"

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndReadsBackItsName) {
  // The sweep relies on InOutBounce being the last enumerator; an ease added after it would go
  // untested.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(Easing::Name(e)));
    EXPECT_FLOAT_EQ(Easing::Evaluate(e, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(e, 1.0f), 1.0f);
    // Progress outside 0 to 1 is clamped, so a late frame cannot run past the end value.
    EXPECT_FLOAT_EQ(Easing::Evaluate(e, -3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(e, 7.0f), 1.0f);
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
      float v = Easing::Evaluate(e, t);
      EXPECT_TRUE(std::isfinite(v));
      // The band leaves room for the back and elastic curves to overshoot.
      EXPECT_GT(v, -0.5f);
      EXPECT_LT(v, 1.5f);
    }
    Ease back = Ease::Linear;
    ASSERT_TRUE(Easing::Parse(Easing::Name(e), back));
    EXPECT_EQ(back, e);
  }
  // Parsing is case-sensitive, and a failed parse must leave the output as it was.
  Ease untouched = Ease::OutBack;
  EXPECT_FALSE(Easing::Parse("outquad", untouched));
  EXPECT_EQ(untouched, Ease::OutBack);
}

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // For example, OutCubic at 0.5 is 1 - 0.5^3 = 0.875, and InSine at 1/3 is 1 - cos(30°).
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},     {Ease::OutQuad, 0.5f, 0.75f},  {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutCubic, 0.5f, 0.5f}, {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InSine, 1.0f / 3.0f, 0.1339746f}, {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Easing::Name(c.ease)));
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
  // Back and elastic overshoot past the end on the way.
  EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f), 1.0f);
  EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.2f), 0.0f);
  EXPECT_GT(Easing::Evaluate(Ease::OutElastic, 0.15f), 1.0f);
}

TEST(Ease, PunchCurveIsZeroAtBothEndsAndDiesAway) {
  EXPECT_FLOAT_EQ(PunchTween::Curve(0.0f, 10, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(PunchTween::Curve(1.0f, 10, 1.0f), 0.0f);
  EXPECT_NEAR(PunchTween::Curve(0.5f, 0, 1.0f), 1.0f, 1e-6f);  // no vibrato: one swing out and back
  // Two half-swings: the second goes back past the start, scaled by the elasticity and the decay.
  EXPECT_NEAR(PunchTween::Curve(0.75f, 1, 0.5f), -0.25f, 1e-5f);
  // Zero elasticity removes the backward swing entirely.
  EXPECT_NEAR(PunchTween::Curve(0.75f, 1, 0.0f), 0.0f, 1e-6f);
}
