// Traffic and police driving the real city for three minutes of game time, headless. Traffic cars are
// put on waypoints of their lines, facing along them; police cars start at the police spawn points and
// chase the player's car, once standing still and once driven by the autopilot. The figures are what a
// player feels: traffic keeps moving and keeps to its lanes, police close in and touch the player.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DrivingFigures.h"
#include "InProcessGame.h"
#include "ai/LaneMap.h"
#include "ai/NodeWayPointManager.h"
#include "ai/NodeWaypoint.h"
#include "ai/VehicleBotInput.h"
#include "ai/VehicleChaseInput.h"
#include "city/CityGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/vehicle/VehicleController.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/PlayerManager.h"

namespace {

// The models traffic is drawn from.
const char* const kTrafficModels[] = {"Hatch_Vela", "Van_Shuttle",  "Pickup_Ranch", "SUV_Scout",
                                      "SUV_Urban",  "SUV_Ridge",    "SUV_Summit",   "Truck_Tow",
                                      "Truck_Tanker", "Muscle_Stallion", "Muscle_Viper", "Sports_Arrow"};
const char* const kPoliceModels[] = {"Police_Cruiser", "Police_Enforcer", "Police_Interceptor", "Police_Ranger",
                                     "Police_Cruiser"};
constexpr double kRunSeconds = 180.0;

std::unique_ptr<InProcessGame> StartCityGame(int seed, bool autopilot) {
  std::vector<std::string> args{"--headless", "--play", "FreeRoam", "--car", "0", "--seed", std::to_string(seed),
                                "--game-time", "600"};
  if (autopilot) args.push_back("--autopilot");
  auto game = std::make_unique<InProcessGame>(args);
  // The harness's own cars only: the game's traffic population would add its own on top.
  for (int i = 0; i < 10; ++i) {
    if (FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) session->maxAiCars = 0;
    game->StepFrame();
  }
  EXPECT_TRUE(FreeRoamManagerCar::Instance() && FreeRoamManagerCar::Instance()->currentAiCars == 0);
  return game;
}

GameObject* SpawnCar(const std::string& model, const std::string& name, glm::vec3 position, glm::quat rotation,
                     VariantType role) {
  auto tmpl = Resources::Load((role == VariantType::PoliceAi ? "Player/Police/" : "Player/Vehicles/") + model);
  if (!tmpl) return nullptr;
  GameObject* car = Instantiate(*tmpl, position + glm::vec3(0.0f, 0.35f, 0.0f), rotation);
  car->SetName(name);
  if (auto* hub = car->GetComponent<PlayerManager>()) hub->Init(role);
  return car;
}

struct TrafficCar {
  Ref<GameObject> car;
  Ref<VehicleBotInput> driver;
  const NodeWaypoint* lastTarget = nullptr;
  TrafficFigures figures;
};

// `count` traffic cars spread over the lines, each on a waypoint facing the next one, 20 m or more from
// one another and from the player.
std::vector<TrafficCar> PlaceTraffic(int count, int seed) {
  std::vector<TrafficCar> cars;
  NodeWayPointManager* network = NodeWayPointManager::Instance();
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  if (!network || !session || !session->player) return cars;
  std::vector<glm::vec3> taken{session->player->transform().position()};
  const auto& all = network->waypoints;
  size_t k = static_cast<size_t>(seed) * 37u;
  for (size_t tries = 0; static_cast<int>(cars.size()) < count && tries < all.size() * 2; ++tries, k += 53u) {
    NodeWaypoint* w = all[k % all.size()].get();
    if (!w || w->next.empty() || !w->next[0]) continue;
    const glm::vec3 at = w->transform().position();
    bool clear = true;
    for (const glm::vec3& p : taken) clear = clear && glm::distance(p, at) > 20.0f;
    if (!clear) continue;
    const glm::vec3 ahead = w->next[0]->transform().position() - at;
    const float yaw = glm::degrees(std::atan2(ahead.x, ahead.z));
    const int i = static_cast<int>(cars.size());
    const std::string model = kTrafficModels[i % 12];
    GameObject* car = SpawnCar(model, "BOT_" + model + "_" + std::to_string(i), at, Math::Euler(0.0f, yaw, 0.0f),
                               VariantType::Ai);
    if (!car) continue;
    taken.push_back(at);
    TrafficCar t;
    t.car = car;
    t.driver = car->GetComponent<VehicleBotInput>();
    t.figures.name = car->name();
    cars.push_back(t);
  }
  return cars;
}

struct TrafficRun {
  std::vector<TrafficFigures> cars;
  double medianPerMinute = 0.0, minPerMinute = 1e9, slowShare = 0.0, offLaneShare = 0.0, wrongWayShare = 0.0;
};

TrafficRun RunTraffic(int seed, int count) {
  TrafficRun run;
  auto game = StartCityGame(seed, false);
  const CityLayout city = CityGenerator::LoadFromAssets();
  const LaneMap judge(city);
  std::vector<TrafficCar> cars = PlaceTraffic(count, seed);
  EXPECT_EQ(static_cast<int>(cars.size()), count);
  const double end = Time::time() + kRunSeconds;
  while (Time::time() < end) {
    const double before = Time::time();
    game->StepFrame();
    const double dt = Time::time() - before;
    for (TrafficCar& t : cars) {
      if (!t.car.alive() || !t.driver.alive()) continue;
      TrafficFigures& f = t.figures;
      f.aliveSeconds += dt;
      const NodeWaypoint* target = t.driver->nodeTarget.get();
      if (target != t.lastTarget) {
        if (t.lastTarget) ++f.waypointsReached;
        t.lastTarget = target;
      }
      const auto* controller = t.car->GetComponent<VehicleController>();
      const float speed = controller ? std::abs(controller->speed()) : 0.0f;
      if (speed < 1.0f) {
        f.slowSeconds += dt;
        continue;
      }
      f.movingSeconds += dt;
      const LaneMap::Verdict v = judge.Judge(t.car->transform().position(), t.car->transform().forward());
      if (v.offLane) f.offLaneSeconds += dt;
      if (v.wrongWay) f.wrongWaySeconds += dt;
    }
  }
  double alive = 0, slow = 0, moving = 0, off = 0, wrong = 0;
  std::vector<double> rates;
  for (const TrafficCar& t : cars) {
    const TrafficFigures& f = t.figures;
    run.cars.push_back(f);
    alive += f.aliveSeconds;
    slow += f.slowSeconds;
    moving += f.movingSeconds;
    off += f.offLaneSeconds;
    wrong += f.wrongWaySeconds;
    if (f.aliveSeconds >= 60.0) {
      rates.push_back(f.WaypointsPerMinute());
      run.minPerMinute = std::min(run.minPerMinute, f.WaypointsPerMinute());
    }
    std::printf("  %-24s alive %5.1f s  wp/min %5.1f  slow %4.1f%%  off %4.1f%%  wrong %4.1f%%\n", f.name.c_str(),
                f.aliveSeconds, f.WaypointsPerMinute(), 100.0 * f.SlowShare(),
                f.movingSeconds > 0 ? 100.0 * f.offLaneSeconds / f.movingSeconds : 0.0,
                f.movingSeconds > 0 ? 100.0 * f.wrongWaySeconds / f.movingSeconds : 0.0);
  }
  run.medianPerMinute = Median(rates);
  run.slowShare = alive > 0 ? slow / alive : 1.0;
  run.offLaneShare = moving > 0 ? off / moving : 1.0;
  run.wrongWayShare = moving > 0 ? wrong / moving : 1.0;
  std::printf("traffic seed %d: wp/min median %.1f min %.1f, slow %.1f%%, off lane %.2f%%, wrong way %.2f%%\n", seed,
              run.medianPerMinute, run.minPerMinute, 100 * run.slowShare, 100 * run.offLaneShare,
              100 * run.wrongWayShare);
  return run;
}

struct PoliceCar {
  Ref<GameObject> car;
  double speedSum = 0.0;
  float topSpeed = 0.0f;
  PoliceFigures figures;
};

struct PoliceRun {
  std::vector<PoliceFigures> cars;
  double nearShare = 0.0;
  int touched = 0;
};

PoliceRun RunPolice(int seed, bool autopilot) {
  PoliceRun run;
  auto game = StartCityGame(seed, autopilot);
  const CityLayout city = CityGenerator::LoadFromAssets();
  FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
  EXPECT_TRUE(session && session->player);
  if (!session || !session->player) return run;
  Ref<GameObject> player = session->player->gameObject();
  std::vector<std::unique_ptr<PoliceCar>> cars;
  for (size_t i = 0; i < 5 && i < city.policeSpawnPoints.size(); ++i) {
    const CitySpawnPoint& p = city.policeSpawnPoints[i];
    GameObject* car = SpawnCar(kPoliceModels[i], "Police_BOT__" + std::to_string(i), p.position,
                               Math::Euler(0.0f, p.yawDegrees, 0.0f), VariantType::PoliceAi);
    if (!car) continue;
    auto entry = std::make_unique<PoliceCar>();
    entry->car = car;
    entry->figures.name = car->name();
    PoliceCar* self = entry.get();
    if (auto* controller = car->GetComponent<VehicleController>()) {
      controller->onCollision.Subscribe(car, [self, player](const Collision& c) {
        if (c.gameObject && player.alive() && &c.gameObject->transform().root()->gameObject()->transform() ==
                                                  &player->transform())
          ++self->figures.contacts;
      });
    }
    cars.push_back(std::move(entry));
  }
  EXPECT_EQ(cars.size(), 5u);
  const double end = Time::time() + kRunSeconds;
  while (Time::time() < end) {
    const double before = Time::time();
    game->StepFrame();
    const double dt = Time::time() - before;
    if (!player.alive()) break;
    for (auto& c : cars) {
      if (!c->car.alive()) continue;
      PoliceFigures& f = c->figures;
      f.aliveSeconds += dt;
      const float d = glm::distance(c->car->transform().position(), player->transform().position());
      f.minDistance = std::min<double>(f.minDistance, d);
      if (d <= 30.0f) f.nearSeconds += dt;
      if (const auto* vc = c->car->GetComponent<VehicleController>()) {
        c->speedSum += std::abs(vc->speed()) * dt;
        c->topSpeed = std::max(c->topSpeed, std::abs(vc->speed()));
      }
    }
  }
  double alive = 0, near = 0;
  for (auto& c : cars) {
    const PoliceFigures& f = c->figures;
    run.cars.push_back(f);
    alive += f.aliveSeconds;
    near += f.nearSeconds;
    if (f.contacts > 0) ++run.touched;
    std::printf("  %-16s alive %5.1f s  near %4.1f%%  min %6.1f m  contacts %d  mean %.1f m/s  top %.1f m/s\n",
                f.name.c_str(), f.aliveSeconds, f.aliveSeconds > 0 ? 100 * f.nearSeconds / f.aliveSeconds : 0.0,
                f.minDistance, f.contacts, f.aliveSeconds > 0 ? c->speedSum / f.aliveSeconds : 0.0, c->topSpeed);
  }
  run.nearShare = alive > 0 ? near / alive : 0.0;
  std::printf("police seed %d %s: near %.1f%%, touched %d of %zu\n", seed, autopilot ? "autopilot" : "standing",
              100 * run.nearShare, run.touched, cars.size());
  return run;
}

}  // namespace

// Every car alive a minute or more reaches 3 waypoints a minute and the median 8; the fleet crawls below
// 1 m/s less than 15 % of its time and spends less than 2 % of its moving time off its lane or against it
// (asserted with a small margin).
class CityTraffic : public ::testing::TestWithParam<int> {};

TEST_P(CityTraffic, TwentyCarsKeepMovingAlongTheirLanes) {
  const TrafficRun run = RunTraffic(GetParam(), 20);
  EXPECT_GE(run.minPerMinute, 3.3);
  EXPECT_GE(run.medianPerMinute, 9.0);
  EXPECT_LT(run.slowShare, 0.135);
  EXPECT_LT(run.offLaneShare, 0.018);
  EXPECT_LT(run.wrongWayShare, 0.018);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CityTraffic, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& seed) { return "Seed" + std::to_string(seed.param); });

// Five police cars from the police spawn points close in on the player's car and ram it, whether it
// stands still or the autopilot drives it round the city.
struct PoliceCase {
  int seed;
  bool driving;
};

class CityPolice : public ::testing::TestWithParam<PoliceCase> {};

TEST_P(CityPolice, FivePoliceCarsCloseInOnThePlayer) {
  const PoliceRun run = RunPolice(GetParam().seed, GetParam().driving);
  // A regression guard, not the police run's goal (that is read from whole games' reports): a standing
  // player is reached and kept (52-57 % of the time within 30 m); one that the free-roaming autopilot
  // drives away at full speed is caught up with now and then (20-50 %).
  EXPECT_GE(run.nearShare, GetParam().driving ? 0.15 : 0.4);
  EXPECT_GE(run.touched, 2);
}

INSTANTIATE_TEST_SUITE_P(Player, CityPolice,
                         ::testing::Values(PoliceCase{1, false}, PoliceCase{2, false}, PoliceCase{3, false},
                                           PoliceCase{1, true}, PoliceCase{2, true}, PoliceCase{3, true}),
                         [](const auto& p) {
                           return std::string(p.param.driving ? "Driving" : "Standing") + "Seed" +
                                  std::to_string(p.param.seed);
                         });
