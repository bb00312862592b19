/*
 * Runs one plain car through a single continuous drive and prints its resting height, time and
 * peak wheel slip up to speed 20, top speed and braking distance. It holds no expectations: the
 * figures are there to be read.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "EngineTest.h"
#include "VehicleFixtures.h"
class VehicleProbe : public EngineTest {};
TEST_F(VehicleProbe, Numbers) {
  fixtures::MakeFlatGround(1000.0f, true);
  auto car = fixtures::MakePlainCar({0, 0, -400});
  StepSeconds(1.0);
  printf("rest y=%f comp=%f\n", car.root->transform().position().y, car.wheels[0]->state.compression);
  car.controller->throttleInput = 1;
  double t0 = Time::time(); float maxSlip = 0;
  StepUntil([&]{ maxSlip = std::max(maxSlip, car.wheels[2]->state.longitudinalSlip); return car.controller->speed() >= 20; }, 3000);
  printf("0-20 %f s slip %f\n", Time::time() - t0, maxSlip);
  StepSeconds(40);
  printf("top %f (max %f) y=%f\n", car.controller->speed(), car.controller->maxSpeedForward, car.root->transform().position().y);
  car.controller->throttleInput = 0; car.controller->brakeInput = 1;
  StepUntil([&]{ return car.controller->speed() <= 20; }, 3000);
  // The mark is set once braking has brought the car down to 20, so top speed does not affect the
  // distance.
  glm::vec3 p = car.root->transform().position();
  StepUntil([&]{ return car.controller->speed() <= 0.05; }, 3000);
  printf("brake dist %f\n", glm::distance(p, car.root->transform().position()));
}
