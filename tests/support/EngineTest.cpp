/*
 * Boots the engine before a test and shuts it down after; simulated time moves only through
 * StepFrame, which the other helpers call.
 */
#include "EngineTest.h"

void EngineTest::SetUp() {
  Log::SetConsole(false);
  Engine::Init(EngineConfig{});
}

void EngineTest::TearDown() { Engine::Shutdown(); }

void EngineTest::StepFrame(double seconds) {
  Engine::simulatedClock()->Advance(seconds);
  Engine::Frame();
}

void EngineTest::StepFrames(int n) {
  for (int i = 0; i < n; ++i) StepFrame(1.0 / Application::targetFrameRate);
}

void EngineTest::StepSeconds(double seconds) {
  // The slack of 1e-9 absorbs rounding: sixty additions of 1/60 may land just under 1.0, which
  // would otherwise cost a 61st frame.
  double end = Time::unscaledTime() + seconds - 1e-9;
  while (Time::unscaledTime() < end) StepFrame(1.0 / Application::targetFrameRate);
}

bool EngineTest::StepUntil(const std::function<bool()>& predicate, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    StepFrame(1.0 / Application::targetFrameRate);
  }
  return predicate();
}
