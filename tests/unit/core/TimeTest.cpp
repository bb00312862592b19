/*
 * Steps frames by hand and checks how game time, physics steps and the settable date clock
 * respond. A component counts its FixedUpdate calls, so the steps a frame ran can be compared with
 * the game time it added. Time scale and target frame rate are read again after scene loads, and
 * the date is set, moved and handed back to the system clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "EngineTest.h"
#include "platform/core/UtcClock.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace {

class FixedCounter : public Component {
 public:
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

class TimeTest : public EngineTest {};

}  // namespace

TEST_F(TimeTest, FrameTimesScaleCapAndDriveFixedSteps) {
  struct Case {
    const char* what;
    float scale;
    double frame;
    float deltaTime;
    int fixedSteps;
  };
  // The rows share one clock, so their order matters. With steps of 0.02 s, 0.1 gives 5 steps;
  // 0.11 gives 5 more and leaves 0.01; 0.01 + 0.3333 then gives 17.
  const Case cases[] = {
      {"a plain frame", 1.0f, 0.1, 0.1f, 5},
      {"in play", 1.1f, 0.1, 0.11f, 5},  // carries 0.01 s over from the frame before
      {"a long hitch is capped at a third of a second", 1.0f, 2.0, 1.0f / 3.0f, 17},
      {"paused", 1e-8f, 0.5, 0.5e-8f, 0},
  };
  auto* counter = GameObject::Create("physics")->AddComponent<FixedCounter>();
  StepFrame(0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Time::SetTimeScale(c.scale);
    double gameBefore = Time::time();
    int stepsBefore = counter->steps;
    StepFrame(c.frame);
    EXPECT_NEAR(Time::deltaTime(), c.deltaTime, 1e-6f);
    // The hitch still reports its full 2.0 s here; the cap shows only in deltaTime.
    EXPECT_NEAR(Time::unscaledDeltaTime(), c.frame, 1e-6);
    EXPECT_NEAR(Time::time() - gameBefore, c.deltaTime, 1e-6);
    EXPECT_EQ(counter->steps - stepsBefore, c.fixedSteps);
  }
  // Physics keeps up with game time to within one step.
  EXPECT_LE(Time::fixedTime(), Time::time() + 1e-9);
  EXPECT_GT(Time::fixedTime() + Time::fixedDeltaTime(), Time::time());
}

TEST_F(TimeTest, TimeScaleIsGlobalRefusesBadValuesAndSurvivesSceneLoads) {
  SceneManager::RegisterScene(0, "Menu", [] {});
  SceneManager::RegisterScene(2, "Race", [] {}, 30);
  Time::SetTimeScale(1.1f);
  LogCapture log;
  // Each refused value logs one line and leaves 1.1 in force.
  Time::SetTimeScale(-1.0f);
  Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.1f);
  SceneManager::LoadScene("Race");
  StepFrames(1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.1f);
  EXPECT_EQ(Application::targetFrameRate, 30);
  // Menu was registered without a rate, so Race's 30 must give way to 60.
  SceneManager::LoadScene(0);
  StepFrames(1);
  EXPECT_EQ(Application::targetFrameRate, 60);
}

TEST(UtcClock, TestsCanSetAndMoveTheDate) {
  using namespace std::chrono;
  UtcClock::TimePoint t;
  ASSERT_TRUE(UtcClock::ParseIso8601("2026-12-23T23:59:30Z", t));
  UtcClock::Set(t);
  EXPECT_EQ(UtcClock::Now(), t);
  UtcClock::Advance(hours(24) + seconds(45));
  EXPECT_EQ(UtcClock::ToIso8601(UtcClock::Now()), "2026-12-25T00:00:15Z");
  // Hands the clock back, so the set date does not outlast this test.
  UtcClock::UseSystem();
  EXPECT_LT(abs(duration_cast<seconds>(UtcClock::Now() - system_clock::now()).count()), 5);
  for (const char* bad : {"", "yesterday", "2026-13-01T00:00:00Z", "2026-12-23T03:15:20+01", "2026-12-23"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(UtcClock::ParseIso8601(bad, t));
  }
}
