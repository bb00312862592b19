// Every controller setting moves the car the way its name says: one row per setting, a low and a high
// value, the same manoeuvre, and the direction the measured figure must move.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "VehicleTestRig.h"

namespace {

using Car = fixtures::PlainCar;
using Setter = std::function<void(VehicleController&, float)>;
// Measure names this class in its signature, and the class body comes after it.
class VehicleSettingsTest;
using Measure = std::function<float(VehicleSettingsTest&, Car&)>;

// The manoeuvres are free functions and reach public names only, so the using-declarations
// republish the rig's helpers for them.
class VehicleSettingsTest : public VehicleTestRig {
 public:
  using VehicleTestRig::Cruise;
  using VehicleTestRig::Drive;
  using VehicleTestRig::Launch;
  using VehicleTestRig::SecondsUntil;
  using VehicleTestRig::RollDegrees;
  using VehicleTestRig::Upright;
};

// ---- manoeuvres, each returning one figure ----

float TopSpeed(VehicleSettingsTest& r, Car& car) {
  car.controller->throttleInput = 1.0f;
  // Sixty seconds at 50 steps a second, so that the speed read at the end has levelled off and is
  // not a point on the way up.
  r.Drive(60 * 50);
  return car.controller->speed();
}

float ReverseTopSpeed(VehicleSettingsTest& r, Car& car) {
  car.controller->throttleInput = -1.0f;
  r.Drive(30 * 50);
  // Speed is signed and negative in reverse. Negating it makes the figure grow with the setting:
  // -9 becomes 9.
  return -car.controller->speed();
}

float TimeToFifteen(VehicleSettingsTest& r, Car& car) {
  car.controller->throttleInput = 1.0f;
  // The figure is a time, so a stronger drive force makes it smaller; that is why its row has
  // direction -1.
  return r.SecondsUntil([&] { return car.controller->speed() >= 15.0f; });
}

float StoppingDistance(VehicleSettingsTest& r, Car& car) {
  r.Launch(car, 20.0f);
  car.controller->brakeInput = 1.0f;
  // Taken after Launch and before the first braking step, so the distance covers the whole stop
  // from 20 down to 0.05.
  const glm::vec3 start = car.root->transform().position();
  r.SecondsUntil([&] { return car.controller->speed() <= 0.05f; });
  return glm::distance(start, car.root->transform().position());
}

float CoastLoss(VehicleSettingsTest& r, Car& car) {
  r.Launch(car, 15.0f);
  // Five steps pass before the first reading, which keeps the moments right after the launch out
  // of the loss. The 100 steps that follow are two seconds without throttle or brake.
  r.Drive(5);
  const float before = car.controller->speed();
  r.Drive(100);
  return before - car.controller->speed();
}

// Mean yaw rate (rad/s) over the last second of a turn held at `speed` with `steer`.
float TurnYawRate(VehicleSettingsTest& r, Car& car, float speed, float steer) {
  r.Launch(car, speed);
  car.controller->steerInput = steer;
  // The first 100 steps let the turn settle and are not measured. The callback then adds one
  // sample per step over 50 steps, which is why the sum is divided by 50; change both numbers
  // together.
  r.Cruise(car, speed, 100);
  float sum = 0.0f;
  r.Cruise(car, speed, 50, [&] { sum += car.body->angularVelocity().y; });
  return sum / 50.0f;
}
// The grip rows use 12 m/s and the steering angle row uses 5. On the same radius the sideways
// acceleration goes with speed squared, 25 against 144, so at 5 the tires need about a sixth of
// the grip and the wheel angle decides the turn.
float YawRateAt12(VehicleSettingsTest& r, Car& car) { return TurnYawRate(r, car, 12.0f, 1.0f); }
float YawRateAt5(VehicleSettingsTest& r, Car& car) { return TurnYawRate(r, car, 5.0f, 1.0f); }

float BodyRoll(VehicleSettingsTest& r, Car& car) {
  r.Launch(car, 12.0f);
  car.controller->steerInput = 0.6f;
  r.Cruise(car, 12.0f, 100);
  float sum = 0.0f;
  // The absolute value makes the figure the size of the lean, whichever side the car leans to.
  r.Cruise(car, 12.0f, 50, [&] { sum += std::abs(VehicleSettingsTest::RollDegrees(car)); });
  return sum / 50.0f;
}

// Share of the forward tire force on the front wheels during a launch.
float FrontDriveShare(VehicleSettingsTest& r, Car& car) {
  car.controller->throttleInput = 1.0f;
  r.Drive(10);
  // Tire force is a world vector that also holds sideways force; the dot product with the car's
  // forward direction keeps the driving part. Wheels 0 and 1 are the front pair, 2 and 3 the rear.
  const glm::vec3 f = car.root->transform().forward();
  const float front = glm::dot(car.wheels[0]->state.tireForce + car.wheels[1]->state.tireForce, f);
  const float rear = glm::dot(car.wheels[2]->state.tireForce + car.wheels[3]->state.tireForce, f);
  // The floor of 1 keeps the division defined when the wheels hardly push. With 1000 in front and
  // 3000 behind the share is 0.25.
  return front / std::max(1.0f, front + rear);
}

float FrontBrakeShare(VehicleSettingsTest& r, Car& car) {
  r.Launch(car, 15.0f);
  car.controller->brakeInput = 0.5f;
  r.Drive(5);
  const glm::vec3 f = car.root->transform().forward();
  // Braking forces point backwards, so both sums are negated. Otherwise the total would be
  // negative, the floor of 1 would replace it, and the result would no longer be a share.
  const float front = -glm::dot(car.wheels[0]->state.tireForce + car.wheels[1]->state.tireForce, f);
  const float rear = -glm::dot(car.wheels[2]->state.tireForce + car.wheels[3]->state.tireForce, f);
  return front / std::max(1.0f, front + rear);
}

float WheelLoadAtSpeed(VehicleSettingsTest& r, Car& car) {
  r.Cruise(car, 25.0f, 600);
  float load = 0.0f;
  // On flat ground the four loads together carry the car's weight plus any downforce, so a rise
  // between the two runs comes from the setting.
  for (WheelCollider* w : car.wheels) load += w->state.load;
  return load;
}

float FrontLoadShareAtSpeed(VehicleSettingsTest& r, Car& car) {
  r.Cruise(car, 25.0f, 600);
  const float front = car.wheels[0]->state.load + car.wheels[1]->state.load;
  const float rear = car.wheels[2]->state.load + car.wheels[3]->state.load;
  // A share instead of a load, since moving the downforce between the axles changes how it is
  // split and not its total.
  return front / std::max(1.0f, front + rear);
}

float SteerAngleAt25(VehicleSettingsTest& r, Car& car) {
  r.Launch(car, 25.0f);
  car.controller->steerInput = 1.0f;
  // One step is enough for the controller to turn the input into a wheel angle, and the car is
  // still close to 25, the speed at which the limit is to be seen.
  r.Drive(1);
  return std::abs(car.wheels[0]->steerAngle());
}

// With the steering straight, a kick that swings the tail out: how far the front wheels counter-steer.
float CounterSteer(VehicleSettingsTest& r, Car& car) {
  r.Launch(car, 15.0f);
  car.body->SetAngularVelocity({0.0f, 1.5f, 0.0f});
  float most = 0.0f;
  // The largest angle within 15 steps is kept, because the correction shrinks again as the car
  // straightens. No steering input is given, so the angle is the controller's own.
  r.Drive(15, [&] { most = std::max(most, std::abs(car.wheels[0]->steerAngle())); });
  return most;
}

float LaunchWheelspin(VehicleSettingsTest& r, Car& car) {
  car.controller->throttleInput = 1.0f;
  float spin = 0.0f;
  // Wheel 2 is at the rear. The peak counts, not the last value, since slip can fade as the car
  // gathers speed.
  r.Drive(60, [&] { spin = std::max(spin, car.wheels[2]->state.longitudinalSlip); });
  return spin;
}

float LaunchSpeed(VehicleSettingsTest& r, Car& car) {
  car.controller->throttleInput = 1.0f;
  r.Drive(100);
  return car.controller->speed();
}

float BrakeLock(VehicleSettingsTest& r, Car& car) {
  r.Launch(car, 20.0f);
  car.controller->brakeInput = 1.0f;
  float lock = 0.0f;
  // Slip is negative while a wheel turns slower than the road passes, so it is negated: a slip of
  // -3 counts as 3. Starting from 0 ignores positive slip.
  r.Drive(25, [&] { lock = std::max(lock, -car.wheels[0]->state.longitudinalSlip); });
  return lock;
}

float BrakeDecelerationLocked(VehicleSettingsTest& r, Car& car) {
  r.Launch(car, 20.0f);
  r.Drive(2);
  const float before = car.controller->speed();
  car.controller->brakeInput = 1.0f;
  r.Drive(25);
  // Speed lost in 25 steps, half a second. Going from 20 to 18.5 gives 1.5, which is 3 m/s²; the
  // rows compare two such figures, so the scale does not matter.
  return before - car.controller->speed();
}

// Ploughing at 15 m/s through a row of loose posts as tall as the car: how many impact events it raises.
float ImpactEvents(VehicleSettingsTest& r, Car& car) {
  // Multiplying by (1, 0, 1) drops the height, so the posts are placed from ground level and not
  // from the car's origin.
  const glm::vec3 ground = car.root->transform().position() * glm::vec3(1.0f, 0.0f, 1.0f);
  // The posts stand from 8 to 30 m ahead, 2 m apart. At 15 m/s one comes about every 0.13 s: an
  // interval of 0.1 lets nearly each of them report, while 0.6 spans about 9 m and merges several.
  // The 150 steps cover up to 45 m, past the last post.
  for (int i = 0; i < 12; ++i)
    fixtures::MakeBox(ground + glm::vec3(0.0f, 0.8f, 8.0f + 2.0f * i), {0.5f, 1.6f, 0.5f}, 10.0f);
  int events = 0;
  car.controller->onImpact.Subscribe([&](const VehicleImpact&) { ++events; });
  r.Launch(car, 15.0f);
  r.Cruise(car, 15.0f, 150);
  return static_cast<float>(events);
}

// Wet road, assists off: tire limits show.
void Wet(VehicleController& c) {
  // Setters call this first and then switch one aid back on or change one slip setting. Called
  // afterwards, it would undo the aid under test.
  c.tireFriction = 0.3f;
  c.tractionControl = false;
  c.brakeAssist = false;
}

// One setting under test. The setter may also fix other values that would hide the effect. Low
// must be the smaller value, because the change is taken as the high figure minus the low one and
// compared with the direction.
struct Row {
  std::string setting;
  Setter set;
  float low, high;
  Measure measure;
  int direction;  // +1: the figure grows with the setting, -1: it shrinks
};

TEST_F(VehicleSettingsTest, EachSettingMovesTheCarTheWayItsNameSays) {
  // Several setters clear the way for their own setting. The drag row raises the speed limit to 60
  // so that drag, not the limit, decides top speed; the rolling resistance row removes drag; the
  // aerodynamic balance row needs downforce to share out; the friction balance and handling bias
  // rows turn off the steering assist, whose counter-steer would mask them.
  const Row rows[] = {
      {"maximum forward speed", [](VehicleController& c, float v) { c.maxSpeedForward = v; }, 15, 25, TopSpeed, +1},
      {"maximum reverse speed", [](VehicleController& c, float v) { c.maxSpeedReverse = v; }, 5, 9, ReverseTopSpeed, +1},
      {"maximum drive force", [](VehicleController& c, float v) { c.maxDriveForce = v; }, 2000, 4000, TimeToFifteen, -1},
      {"aerodynamic drag", [](VehicleController& c, float v) { c.aeroDrag = v; c.maxSpeedForward = 60; }, 0.3f, 2.0f, TopSpeed, -1},
      {"rolling resistance", [](VehicleController& c, float v) { c.rollingResistance = v; c.aeroDrag = 0; }, 0.0f, 4.0f, CoastLoss, +1},
      {"maximum brake force", [](VehicleController& c, float v) { c.maxBrakeForce = v; }, 3000, 7000, StoppingDistance, -1},
      {"tire friction", [](VehicleController& c, float v) { c.tireFriction = v; }, 0.5f, 1.5f, YawRateAt12, +1},
      {"maximum steering angle", [](VehicleController& c, float v) { c.maxSteerAngle = v; }, 15, 35, YawRateAt5, +1},
      {"anti-roll", [](VehicleController& c, float v) { c.antiRoll = v; }, 0.0f, 1.5f, BodyRoll, -1},
      {"drive balance", [](VehicleController& c, float v) { c.driveBalance = v; }, 0.0f, 1.0f, FrontDriveShare, +1},
      {"brake balance", [](VehicleController& c, float v) { c.brakeBalance = v; }, 0.2f, 0.8f, FrontBrakeShare, +1},
      {"aerodynamic downforce", [](VehicleController& c, float v) { c.aeroDownforce = v; }, 0.0f, 4.0f, WheelLoadAtSpeed, +1},
      {"aerodynamic balance", [](VehicleController& c, float v) { c.aeroDownforce = 4; c.aeroBalance = v; }, 0.1f, 0.9f, FrontLoadShareAtSpeed, +1},
      {"tire friction balance", [](VehicleController& c, float v) { c.tireFrictionBalance = v; c.steeringAssist = false; }, 0.35f, 0.65f, YawRateAt12, +1},
      {"handling bias", [](VehicleController& c, float v) { c.handlingBias = v; c.steeringAssist = false; }, 0.3f, 0.7f, YawRateAt12, -1},
      {"steering limit ratio", [](VehicleController& c, float v) { c.steeringLimit = true; c.steeringLimitRatio = v; }, 0.0f, 1.0f, SteerAngleAt25, -1},
      {"steering assist ratio", [](VehicleController& c, float v) { c.steeringAssist = true; c.steeringAssistRatio = v; }, 0.0f, 1.0f, CounterSteer, +1},
      {"traction control ratio", [](VehicleController& c, float v) { Wet(c); c.tractionControl = true; c.tractionControlRatio = v; }, 0.0f, 1.0f, LaunchWheelspin, -1},
      {"brake assist ratio", [](VehicleController& c, float v) { Wet(c); c.brakeAssist = true; c.brakeAssistRatio = v; }, 0.0f, 1.0f, BrakeLock, -1},
      {"maximum drive slip", [](VehicleController& c, float v) { Wet(c); c.maxDriveSlip = v; }, 2.0f, 8.0f, LaunchWheelspin, +1},
      {"drive force to maximum slip", [](VehicleController& c, float v) { Wet(c); c.driveForceToMaxSlip = v; }, 500, 4000, LaunchWheelspin, -1},
      {"drive force curve shape", [](VehicleController& c, float v) { Wet(c); c.driveForceToMaxSlip = 500; c.forceCurveShape = v; }, 0.0f, 1.0f, LaunchSpeed, +1},
      {"maximum brake slip", [](VehicleController& c, float v) { Wet(c); c.maxBrakeSlip = v; }, 1.0f, 5.0f, BrakeLock, +1},
      {"brake force to maximum slip", [](VehicleController& c, float v) { Wet(c); c.brakeForceToMaxSlip = v; }, 300, 5000, BrakeLock, -1},
      {"impact interval", [](VehicleController& c, float v) { c.impactInterval = v; }, 0.1f, 0.6f, ImpactEvents, -1},
      {"brake curve past the peak", [](VehicleController& c, float v) { Wet(c); c.brakeForceToMaxSlip = 300; c.forceCurveShape = v; }, 0.0f, 1.0f, BrakeDecelerationLocked, +1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting);
    float figure[2];
    for (int i = 0; i < 2; ++i) {
      // A fresh car for each value, so that speed, inputs and other settings do not carry over
      // from the previous run.
      Car car = NewCar();
      row.set(*car.controller, i == 0 ? row.low : row.high);
      figure[i] = row.measure(*this, car);
      // A car that has tipped over can still return a figure that moves the right way, so its
      // posture is checked before the figure is used.
      EXPECT_GT(Upright(car), 0.9f);
      Remove(car);
    }
    const float change = figure[1] - figure[0];
    const float scale = std::max({std::abs(figure[0]), std::abs(figure[1]), 1e-3f});
    // The change must go the stated way by more than 2% of the larger figure. Stopping in 40 m at
    // the low value and 20 m at the high one gives -20 times -1, which is 20 against a limit of
    // 0.8. The scale's floor of 0.001 means two zero figures fail.
    EXPECT_GT(change * static_cast<float>(row.direction), 0.02f * scale)
        << row.setting << ": " << figure[0] << " at " << row.low << ", " << figure[1] << " at " << row.high;
  }
}

}  // namespace
