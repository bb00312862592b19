// A fresh headless engine for each test, on a simulated clock, with helpers to run frames.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Runs `n` frames of one target frame each (1/60 s unless the test changed the target frame rate).
  void StepFrames(int n);
  /// Runs frames until `seconds` of real (simulated) time have passed.
  void StepSeconds(double seconds);
  /// Runs frames until `predicate` holds or `maxFrames` ran; returns whether it held.
  bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 6000);
  /// One frame of exactly `seconds` real time.
  void StepFrame(double seconds);
};
