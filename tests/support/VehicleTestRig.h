// A driving range for vehicle tests: a long flat triangle-mesh ground, one physics step per frame, and
// helpers that drive a plain car and measure it.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

#include "EngineTest.h"
#include "VehicleFixtures.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

class VehicleTestRig : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Application::targetFrameRate = 50;  // one physics step per frame
    fixtures::MakeFlatGround(3000.0f, /*asMesh=*/true);
  }
  void TearDown() override {
    Application::targetFrameRate = 60;
    EngineTest::TearDown();
  }

  /// A new car on its own lane, settled on its wheels.
  fixtures::PlainCar NewCar(float yawDegrees = 0.0f) {
    lane_ += 30.0f;
    fixtures::PlainCar car = fixtures::MakePlainCar({lane_ - 1500.0f, 0.0f, -2500.0f}, yawDegrees);
    StepFrames(40);
    return car;
  }
  void Remove(fixtures::PlainCar& car) {
    Destroy(car.root);
    StepFrames(1);
  }

  /// Runs `steps` physics steps, calling `each` before every one.
  void Drive(int steps, const std::function<void()>& each = {}) {
    for (int i = 0; i < steps; ++i) {
      if (each) each();
      StepFrames(1);
    }
  }
  /// Throttle held to reach and keep `speed` (m/s) for `steps` steps.
  void Cruise(fixtures::PlainCar& car, float speed, int steps, const std::function<void()>& each = {}) {
    Drive(steps, [&] {
      car.controller->throttleInput = std::clamp((speed - car.controller->speed()) * 0.8f, 0.0f, 1.0f);
      if (each) each();
    });
  }
  /// Puts the car at `speed` along its heading at once.
  static void Launch(fixtures::PlainCar& car, float speed) {
    car.body->SetVelocity(car.root->transform().forward() * speed);
    car.body->SetAngularVelocity(glm::vec3(0.0f));
  }
  /// Steps until the predicate holds; returns the seconds it took, or -1.
  float SecondsUntil(const std::function<bool()>& done, int maxSteps = 3000) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return static_cast<float>(i) * Time::fixedDeltaTime();
      StepFrames(1);
    }
    return -1.0f;
  }
  /// Roll of the body in degrees, positive leaning right.
  static float RollDegrees(const fixtures::PlainCar& car) {
    const glm::vec3 up = car.root->transform().up();
    const glm::vec3 right = car.root->transform().right();
    return glm::degrees(std::asin(std::clamp(-glm::dot(right, glm::vec3(0, 1, 0)), -1.0f, 1.0f))) * (up.y > 0 ? 1 : -1);
  }
  static float Upright(const fixtures::PlainCar& car) { return car.root->transform().up().y; }

 private:
  float lane_ = 0.0f;
};
