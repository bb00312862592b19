// One physics step with N cars driving on a static triangle-mesh ground: our vehicle model on our
// world (BM_VehicleStep/N) beside Bullet's own btRaycastVehicle with its default tuning on a bare Bullet
// world (BM_BulletRaycastVehicleStep/N). Same mass, wheels, ground, step and inputs.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleDynamics.h"

namespace {

// Runs a fleet of cars over one flat mesh ground with two vehicle models and reports comparable
// counters. Each benchmark builds its world and cars once, puts the inputs and one simulation step
// into a lambda, runs that 100 times untimed and then times it. Start positions, throttle rule and
// wheel mounts are shared, so changing one moves both results. Our body has its origin at the
// underside of the chassis box with the centre of mass 0.05 m above; Bullet's origin is the centre
// of mass, hence the 0.05 m shifts there.
constexpr float kStep = 0.02f;
constexpr float kMass = 1200.0f;
constexpr float kHalfGround = 2500.0f;
constexpr float kWrapZ = 2000.0f;  // cars driving off the far end come back at the near one
constexpr float kCruise = 12.0f;
constexpr float kSteer = 0.05f;
// The order matters: both benchmarks take indices 0 and 1 as the front wheels, and ours takes even
// indices as the left ones.
const glm::vec3 kMounts[4] = {{-0.8f, 0.0f, 1.35f}, {0.8f, 0.0f, 1.35f}, {-0.8f, 0.0f, -1.35f}, {0.8f, 0.0f, -1.35f}};
constexpr float kRadius = 0.34f;
constexpr float kTravel = 0.2f;
constexpr float kBulletRestLength = 0.6f;

// The ground both worlds share: a square of 16 × 16 cells, two triangles each.
struct GroundMesh {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  GroundMesh() {
    const int cells = 16;
    const float step = 2.0f * kHalfGround / cells;
    for (int z = 0; z <= cells; ++z)
      for (int x = 0; x <= cells; ++x) vertices.push_back({-kHalfGround + x * step, 0.0f, -kHalfGround + z * step});
    for (int z = 0; z < cells; ++z)
      for (int x = 0; x < cells; ++x) {
        // Each row holds 17 vertices. Cell x = 2, z = 1 starts at i = 19 and gives triangles 19,
        // 36, 20 and 20, 36, 37, both wound so that their normals point up.
        const uint32_t i = static_cast<uint32_t>(z * (cells + 1) + x);
        indices.insert(indices.end(), {i, i + cells + 1, i + 1, i + 1, i + cells + 1, i + cells + 2});
      }
  }
};

// Rows hold 100 cars, 12 m apart, so the largest registered count fills just one row, from x =
// -600 to 588 at z = -2000.
glm::vec3 StartPosition(int i) { return {-600.0f + 12.0f * static_cast<float>(i % 100), 0.45f, -kWrapZ + 15.0f * static_cast<float>(i / 100)}; }

// Full throttle up to 10 m/s, half at 11, none from 12 on; a car that is too fast only coasts.
float CruiseThrottle(float speed) { return std::clamp((kCruise - speed) * 0.5f, 0.0f, 1.0f); }

// ---- ours ----

struct OurCar {
  physics::Body* body = nullptr;
  std::vector<WheelGeometry> wheels;
  // One entry per wheel, in the order of `wheels`; it lives with the car so that every step is
  // handed the same states.
  std::vector<WheelState> states;
};

void BM_VehicleStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  physics::World world;
  const GroundMesh mesh;
  physics::ShapeDesc groundDesc;
  groundDesc.type = physics::ShapeType::TriangleMesh;
  groundDesc.points = mesh.vertices;
  groundDesc.indices = mesh.indices;
  world.CreateShape(groundDesc)->SetLayer(3);

  VehicleSettings settings;
  // The Bullet cars get the same total, as 1,500 on each of their two rear wheels.
  settings.maxDriveForce = 3000.0f;
  std::vector<OurCar> cars(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    OurCar& car = cars[static_cast<size_t>(i)];
    car.body = world.CreateBody(physics::Pose{StartPosition(i)}, kMass);
    physics::ShapeDesc box;
    box.center = {0.0f, 0.4f, 0.0f};
    box.size = {1.8f, 0.8f, 4.2f};
    world.CreateShape(box)->AttachTo(car.body, {});
    car.body->SetCenterOfMass({0.0f, 0.05f, 0.0f});
    for (int w = 0; w < 4; ++w) {
      WheelGeometry g;
      g.localPosition = kMounts[w];
      g.radius = kRadius;
      g.suspensionDistance = kTravel;
      g.front = w < 2;
      g.left = w % 2 == 0;
      car.wheels.push_back(g);
    }
    car.states.assign(4, WheelState{});
  }
  // Every bit is set, so the mask leaves out no layer, the ground's layer 3 included.
  const uint32_t groundMask = ~0u;
  auto step = [&] {
    for (OurCar& car : cars) {
      physics::Pose pose = car.body->pose();
      if (pose.position.z > kWrapZ) {
        // A car at z = 2000.2 goes to -1999.8. The local pose is changed too, because the speed
        // reading and the vehicle step below both use it. The ground reaches 500 m past the wrap
        // line.
        pose.position.z -= 2.0f * kWrapZ;
        car.body->SetPose(pose);
      }
      const VehicleInputs in{kSteer, CruiseThrottle(VehicleDynamics::ForwardSpeed(*car.body, pose)), 0.0f, 0.0f};
      VehicleDynamics::Step(world, *car.body, pose, settings, in, car.wheels, car.states, kStep, groundMask);
    }
    world.Step(kStep);
  };
  for (int i = 0; i < 100; ++i) step();  // settle and get rolling
  for (auto _ : state) step();
  float speed = 0.0f;
  for (OurCar& car : cars) speed += VehicleDynamics::ForwardSpeed(*car.body, car.body->pose());
  state.counters["mean_speed"] = speed / static_cast<float>(count);
  state.counters["cars"] = count;
  // The library multiplies the count by the iterations and divides by the time: 30 cars over 1,000
  // iterations in 0.1 s give 300,000.
  state.counters["car_steps_per_s"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

// ---- Bullet's raycast vehicle ----

void BM_BulletRaycastVehicleStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));

  const GroundMesh mesh;
  // Bullet's index array reads plain ints and keeps pointers to both buffers rather than copying
  // them, so `indices` and `vertices` must outlive the ground shape and must not be resized.
  std::vector<int> indices(mesh.indices.begin(), mesh.indices.end());
  std::vector<btVector3> vertices;
  for (const glm::vec3& v : mesh.vertices) vertices.emplace_back(v.x, v.y, v.z);
  btTriangleIndexVertexArray array(static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
                                   static_cast<int>(vertices.size()), &vertices[0][0], sizeof(btVector3));
  btBvhTriangleMeshShape groundShape(&array, true);
  // Bullet's vehicle ray caster only stands on rigid bodies, so the ground is a static one.
  btRigidBody ground(0.0f, nullptr, &groundShape);
  world.addRigidBody(&ground);

  // The chassis box sits above the centre of mass, as ours does.
  btBoxShape chassisBox(btVector3(0.9f, 0.4f, 2.1f));
  btCompoundShape chassis;
  chassis.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, 0.35f, 0.0f)), &chassisBox);
  btVector3 inertia;
  // Computed once, since all cars share this shape and mass.
  chassis.calculateLocalInertia(kMass, inertia);
  btDefaultVehicleRaycaster raycaster(&world);
  btRaycastVehicle::btVehicleTuning tuning;
  // Members are destroyed in reverse order: the vehicle goes before the body it drives, and the
  // body before the motion state it points to.
  struct BulletCar {
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btRaycastVehicle> vehicle;
  };
  std::vector<BulletCar> cars(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    BulletCar& car = cars[static_cast<size_t>(i)];
    // The extra half metre suits the longer springs. The origin starts at y = 0.95 and the mounts
    // at 0.90, within the wheel ray's reach of 0.6 + 0.34 = 0.94, so the wheels meet the ground on
    // the first step.
    const glm::vec3 p = StartPosition(i) + glm::vec3(0.0f, 0.5f, 0.0f);
    car.motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    car.body = std::make_unique<btRigidBody>(kMass, car.motion.get(), &chassis, inertia);
    // A body that fell asleep would drop out of the simulation and make the step look cheaper.
    car.body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(car.body.get());
    car.vehicle = std::make_unique<btRaycastVehicle>(tuning, car.body.get(), &raycaster);
    // Axis indices for right, up and forward: x, y and z.
    car.vehicle->setCoordinateSystem(0, 1, 2);
    // As an action, the vehicle is updated by the world inside stepSimulation, so the step lambda
    // only sets its inputs.
    world.addAction(car.vehicle.get());
    for (int w = 0; w < 4; ++w) {
      const glm::vec3 m = kMounts[w] - glm::vec3(0.0f, 0.05f, 0.0f);
      // The default tuning's spring (5.88 per kg) compresses 0.42 m under the car's weight, so its rest
      // length must be longer than ours for it to stand on its wheels at all.
      car.vehicle->addWheel(btVector3(m.x, m.y, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kBulletRestLength,
                            kRadius, tuning, w < 2);
    }
  }
  auto step = [&] {
    for (BulletCar& car : cars) {
      btTransform t = car.body->getWorldTransform();
      if (t.getOrigin().z() > kWrapZ) {
        t.getOrigin().setZ(t.getOrigin().z() - 2.0f * kWrapZ);
        car.body->setWorldTransform(t);
        // The motion state gets the same transform, or it would still hold the place before the
        // jump.
        car.motion->setWorldTransform(t);
      }
      const float speed = car.vehicle->getCurrentSpeedKmHour() / 3.6f;
      // Half the drive force for each rear wheel: at 11 m/s the throttle is 0.5, so each one gets
      // 750.
      const float engine = CruiseThrottle(speed) * 3000.0f * 0.5f;
      for (int w = 0; w < 4; ++w) {
        // The steering input is a share of 35 degrees, so the front wheels turn 1.75 degrees.
        car.vehicle->setSteeringValue(w < 2 ? btRadians(35.0f) * kSteer : 0.0f, w);
        car.vehicle->applyEngineForce(w < 2 ? 0.0f : engine, w);
        car.vehicle->setBrake(0.0f, w);
      }
    }
    // With zero substeps allowed, Bullet takes one step of exactly the given length, with no time
    // carried over or interpolated.
    world.stepSimulation(kStep, 0, kStep);
  };
  for (int i = 0; i < 100; ++i) step();
  for (auto _ : state) step();
  float speed = 0.0f;
  for (BulletCar& car : cars) speed += car.vehicle->getCurrentSpeedKmHour() / 3.6f;
  state.counters["mean_speed"] = speed / static_cast<float>(count);
  float height = 0.0f;
  for (BulletCar& car : cars) height += car.body->getWorldTransform().getOrigin().y();
  // Tells whether the cars stand on their wheels: a chassis lying flat on its box would read about
  // 0.05.
  state.counters["mean_height"] = height / static_cast<float>(count);
  for (BulletCar& car : cars) {
    // The world holds bare pointers, and the cars and the ground are destroyed before it because
    // they are declared later, so each must be taken out first.
    world.removeAction(car.vehicle.get());
    world.removeRigidBody(car.body.get());
  }
  world.removeRigidBody(&ground);
  state.counters["cars"] = count;
  state.counters["car_steps_per_s"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_VehicleStep)->Arg(1)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletRaycastVehicleStep)->Arg(1)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// The bench executable gathers every file of bench/; this main gives way to any other one defined there.
__attribute__((weak)) int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows; anything left is reported and ends the run
  // with exit code 1 before a benchmark starts.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
