// The traffic round the player in the small gameplay scene: cars made at the farthest free spawn points
// up to the cap, the points freed once the population is full, cars left behind moved ahead of the
// player once a second and the routine's three ends, the pickups placed on free spots, and the faults: a
// police wreck never counts as traffic, no point or no player makes no car and the next round retries,
// and a car destroyed or wrecked is never moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "GameplayFixture.h"
#include "modes/PlayerPoliceModeManager.h"
#include "LogFragments.h"
#include "ai/VehicleChaseInput.h"
#include "data/PlayerListManager.h"
#include "minimap/Minimap.h"
#include "modes/PickupTemplates.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "police/WantedManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/LaterFeature.h"
#include "session/TrafficReport.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

/// Runs `action` once, in its Update, on the first frame `when` holds: before that frame's routines.
class ActOnce : public Component {
 public:
  std::function<bool()> when = [] { return false; };
  std::function<void()> action;
  void Update() override {
    if (done_ || !when()) return;
    done_ = true;
    action();
  }

 private:
  bool done_ = false;
};

float Flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class TrafficPopulationTest : public GameplayFixture {
 protected:
  void SetUp() override {
    GameplayFixture::SetUp();
    // The player starts at the origin facing +z.
    options.playerSpawnPoints = {{{0.0f, 0.05f, 0.0f}, 0.0f}};
  }

  /// A car of the scene standing still where it is put: its controller off, so nothing drives it away.
  PlayerManager* Car(const char* path, glm::vec3 at, VariantType role) {
    GameObject* car = Instantiate(*Resources::Load(path), at, glm::quat(1, 0, 0, 0));
    auto* pm = car->GetComponent<PlayerManager>();
    pm->Init(role);
    if (pm->driveController) pm->driveController->SetEnabled(false);
    return pm;
  }
  PlayerManager* Traffic(FreeRoamManagerCar& session, glm::vec3 at) {
    PlayerManager* pm = Car("Player/Vehicles/Sedan_Regent", at, VariantType::Ai);
    session.opponents.emplace_back(pm);
    session.currentAiCars += 1;
    return pm;
  }
  /// A police car chasing the player, on the dispatch's list as the dispatch would put it.
  PlayerManager* Police(glm::vec3 at) {
    PlayerManager* car = Car("Player/Police/Police_Cruiser", at, VariantType::PoliceAi);
    if (WantedManager* wanted = WantedManager::Instance()) wanted->activePolice.emplace_back(car->vehicleChaseInput.get());
    return car;
  }

  /// The game on without its traffic timers, and the relocation started as the game start starts it.
  void StartRelocation(GameplayObjects& o) {
    o.game->inGame = true;
    o.session->OnGameStarted();
  }

  /// Ahead of the player: two good targets (200 and 300 m), and points that are not: too near, too far,
  /// outside the cone, behind.
  static std::vector<SpawnPose> RelocationPoints() {
    return {{{0.0f, 0.05f, 200.0f}, 0.0f},  {{30.0f, 0.05f, 300.0f}, 0.0f},   {{0.0f, 0.05f, 60.0f}, 0.0f},
            {{0.0f, 0.05f, 520.0f}, 0.0f},  {{200.0f, 0.05f, 40.0f}, 0.0f},  {{-40.0f, 0.05f, -250.0f}, 0.0f}};
  }
  static bool AtATarget(glm::vec3 p) { return Flat(p, {0, 0, 200}) < 1.0f || Flat(p, {30, 0, 300}) < 1.0f; }
};

TEST_F(TrafficPopulationTest, CarsStartFarthestFirstOnDifferentPointsUntilTheCapThenThePointsAreFreed) {
  // 26 points, each at its own distance from the player.
  for (int i = 0; i < 26; ++i)
    options.aiSpawnPoints.push_back({{12.0f * static_cast<float>(i) - 150.0f, 0.05f, 120.0f + 3.0f * i}, 90.0f});
  StartRunManagers();
  GameplayObjects o = LoadGameplay();
  FreeRoamManagerCar& s = *o.session;
  ASSERT_EQ(s.maxAiCars, 25);
  std::vector<glm::vec3> byDistance;
  for (const SpawnPose& p : options.aiSpawnPoints) byDistance.push_back(p.position);
  std::stable_sort(byDistance.begin(), byDistance.end(), [](glm::vec3 a, glm::vec3 b) { return glm::length(a) > glm::length(b); });
  std::vector<std::string> cars;  // the traffic models: these entries of the car list
  for (int i : {5, 15, 16, 20, 21, 22, 23, 26, 27, 28, 29, 31})
    cars.push_back(PlayerListManager::Instance()->ActiveCarList()->cars[static_cast<size_t>(i)].templateName);

  LogCapture log;
  for (int call = 0; call < 8; ++call) s.RepeatingSpawnAI();
  ASSERT_EQ(s.currentAiCars, 8);
  ASSERT_EQ(s.opponents.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    PlayerManager& car = *s.opponents[static_cast<size_t>(i)];
    EXPECT_EQ(car.activeType, VariantType::Ai);
    const glm::vec3 lifted = byDistance[static_cast<size_t>(i)] + glm::vec3(0.0f, 0.35f, 0.0f);
    EXPECT_LT(glm::distance(car.transform().position(), lifted), 0.01f) << "the farthest free point, 0.35 above it";
    EXPECT_NEAR(Math::EulerAngles(car.transform().rotation()).y, 90.0f, 0.01f) << "the point's heading";
    const std::string& name = car.gameObject()->name();
    const bool fromTable = std::any_of(cars.begin(), cars.end(), [&](const std::string& t) { return name == "BOT_" + t + "_" + std::to_string(i); });
    EXPECT_TRUE(fromTable) << name;
    EXPECT_TRUE(log.Contains("SpawnAI :: " + name));
  }
  EXPECT_EQ(Minimap::Instance()->CountBlips(BlipType::TrafficCar), 8);

  for (int call = 8; call < 25; ++call) s.RepeatingSpawnAI();
  EXPECT_EQ(s.currentAiCars, 25);
  EXPECT_EQ(s.usedAiSpawnPositions.size(), 25u) << "every car on a point of its own";
  s.RepeatingSpawnAI();
  EXPECT_EQ(s.currentAiCars, 25) << "the call after the cap adds no car";
  EXPECT_EQ(s.opponents.size(), 25u);
  EXPECT_TRUE(s.usedAiSpawnPositions.empty()) << "it frees the points for the next fill";
  EXPECT_FALSE(log.HasErrors());
}

TEST_F(TrafficPopulationTest, OfTwoPointsAtTheSameDistanceTheLaterOneIsTaken) {
  options.aiSpawnPoints = {{{100.0f, 0.05f, 0.0f}, 0.0f}, {{-100.0f, 0.05f, 0.0f}, 0.0f}, {{0.0f, 0.05f, 50.0f}, 0.0f}};
  StartRunManagers();
  GameplayObjects o = LoadGameplay();
  FreeRoamManagerCar& s = *o.session;
  s.player->transform().SetPosition({0.0f, 0.5f, 0.0f});  // exactly between the first two
  EXPECT_EQ(s.GetFarthestAiSpawnPoint(), s.aiSpawnPositions[1].get());
  EXPECT_EQ(s.GetFarthestAiSpawnPoint(), s.aiSpawnPositions[0].get());
  EXPECT_EQ(s.GetFarthestAiSpawnPoint(), s.aiSpawnPositions[2].get());
  EXPECT_EQ(s.GetFarthestAiSpawnPoint(), nullptr) << "all used";
}

TEST_F(TrafficPopulationTest, ACarLeftBehindFartherThanItsLimitIsMovedAheadOfThePlayer) {
  struct Row {
    const char* what;
    bool police;
    float behind;  // m behind the player
    bool moved;
    bool patrol = false;  // a police patrol, where the one traffic car becomes the offender at 1.5 s
  };
  const Row rows[] = {{"traffic at 110", false, 110.0f, false},
                      {"traffic at 130", false, 130.0f, true},
                      {"police at 40", true, 40.0f, false},
                      {"police at 60", true, 60.0f, true},
                      {"the patrol's offender at 130", false, 130.0f, false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    options.aiSpawnPoints = RelocationPoints();
    options.maxAiCars = 0;
    StartRunManagers(r.patrol ? GameMode::PlayerPolice : GameMode::FreeRoam);
    GameplayObjects o = LoadGameplay();
    const glm::vec3 start{2.0f, 0.05f, -r.behind};
    PlayerManager* car = r.police ? Police(start) : Traffic(*o.session, start);
    Ref<GameObject> object = car->gameObject();
    StartRelocation(o);
    StepSeconds(4.6);  // 3 s, then the first pass after 1 s and its 0.3 s move
    ASSERT_TRUE(object);
    EXPECT_EQ(AtATarget(object->transform().position()), r.moved) << object->transform().position().z;
    EXPECT_FALSE(car->rigidBody->isKinematic());
    EXPECT_TRUE(o.session->relocationEnded.empty()) << o.session->relocationEnded;
    if (r.patrol) {
      EXPECT_TRUE(PlayerPoliceModeManager::Instance()->IsOffender(car));
    }
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
}

TEST_F(TrafficPopulationTest, TheRelocationTargetIsFarAheadAndNeverTheSameTwiceInARow) {
  options.aiSpawnPoints = RelocationPoints();
  StartRunManagers();
  GameplayObjects o = LoadGameplay();
  FreeRoamManagerCar& s = *o.session;
  std::vector<Ref<GameObject>> ahead = {s.aiSpawnPositions[0], s.aiSpawnPositions[1], s.aiSpawnPositions[2]};
  GameObject* last = nullptr;
  int first = 0;
  for (int i = 0; i < 20; ++i) {
    GameObject* target = s.GetFarTeleportPositionFrom(ahead);
    ASSERT_TRUE(target == ahead[0].get() || target == ahead[1].get()) << "60 m is too near";
    EXPECT_NE(target, last);
    first += target == ahead[0].get();
    last = target;
  }
  EXPECT_EQ(first, 10);
  // With one good point, the next answer is none, and after that the point again.
  const std::vector<Ref<GameObject>> one = {s.aiSpawnPositions[0]};
  s.lastUsedFrontSpawnPosition = nullptr;
  EXPECT_EQ(s.GetFarTeleportPositionFrom(one), ahead[0].get());
  EXPECT_EQ(s.GetFarTeleportPositionFrom(one), nullptr);
  EXPECT_EQ(s.lastUsedFrontSpawnPosition, nullptr);
  EXPECT_EQ(s.GetFarTeleportPositionFrom(one), ahead[0].get());
}

// A run that quits on the end panel before the relocation's next pass still reports why it ended.
TEST_F(TrafficPopulationTest, TheReportSaysGameOverForAGameThatEndedBeforeTheNextPass) {
  options.aiSpawnPoints = RelocationPoints();
  options.maxAiCars = 0;
  StartRunManagers();
  GameplayObjects o = LoadGameplay();
  StartRelocation(o);
  StepSeconds(1.0);
  const JsonValue running = TrafficSection(*o.session);
  ASSERT_NE(running.Find("relocationEnded"), nullptr);
  EXPECT_TRUE(running.Find("relocationEnded")->IsNull()) << "still on";
  o.session->StartCutscene(true);
  ASSERT_TRUE(o.session->relocationEnded.empty()) << "the routine has not seen it yet";
  const JsonValue ended = TrafficSection(*o.session);
  const std::string* reason = ended.Find("relocationEnded") ? ended.Find("relocationEnded")->AsString() : nullptr;
  ASSERT_NE(reason, nullptr);
  EXPECT_EQ(*reason, "gameOver");
}

TEST_F(TrafficPopulationTest, TheRelocationEndsForTheGameWithNothingAheadNoTargetOrTheGameOver) {
  struct Row {
    const char* what;
    std::vector<SpawnPose> points;
    bool endGame;
    const char* reason;
  };
  const Row rows[] = {
      {"facing away from every point", {{{0.0f, 0.05f, -200.0f}, 0.0f}, {{50.0f, 0.05f, -300.0f}, 0.0f}}, false, "noPointAhead"},
      {"the only point ahead is too near", {{{0.0f, 0.05f, 80.0f}, 0.0f}}, false, "noTarget"},
      {"the game over", RelocationPoints(), true, "gameOver"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    options.aiSpawnPoints = r.points;
    options.maxAiCars = 0;
    StartRunManagers();
    GameplayObjects o = LoadGameplay();
    PlayerManager* car = Traffic(*o.session, {2.0f, 0.05f, -130.0f});
    LogCapture log;
    StartRelocation(o);
    if (r.endGame) o.game->inGame = false;
    StepSeconds(4.6);
    EXPECT_EQ(o.session->relocationEnded, r.reason);
    EXPECT_TRUE(log.Contains(std::string("AbrakaDabra ended: ") + r.reason));
    EXPECT_LT(Flat(car->transform().position(), {2.0f, 0.0f, -130.0f}), 1.0f) << "not moved";
    // It is not started again in this game, so a car left behind later stays.
    if (!r.endGame) {
      o.session->OnGameStarted();
      StepSeconds(5.0);
      EXPECT_EQ(log.Count(std::string("AbrakaDabra ended: ") + r.reason), 1);
    }
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
}

TEST_F(TrafficPopulationTest, SurvivalHasNoTrafficAndNoPickups) {
  options.aiSpawnPoints = RelocationPoints();
  options.pickupSpots = {{50.0f, 0.0f, 0.0f}, {-50.0f, 0.0f, 0.0f}};
  StartRunManagers(GameMode::Survival);
  GameplayObjects o = LoadGameplay();
  LogCapture log;
  ASSERT_TRUE(ChooseControlsAndStart());
  o.session->healthPickupTemplate = std::make_shared<Template>("Health", [] { return GameObject::Create("Health"); });
  o.session->maxHealthPickups = 2;
  o.session->SpawnPickups();
  StepSeconds(16.0);  // the first wave and two rounds of the timer
  EXPECT_EQ(o.session->currentAiCars, 0);
  EXPECT_TRUE(o.session->opponents.empty());
  EXPECT_FALSE(log.ContainsFragment("SpawnAI ::"));
  EXPECT_TRUE(o.session->pickups.empty());
}

TEST_F(TrafficPopulationTest, PickupsGoOnFreeSpotsAndTheSurplusIsNotPlaced) {
  struct Row {
    GameMode mode;
    int health;
    int placed;
    bool star;
    const char* notPlaced;  // the line for the surplus; empty: none
  };
  const Row rows[] = {{GameMode::FreeRoam, 2, 4, false, ""},
                      {GameMode::PoliceRun, 2, 5, true, ""},
                      {GameMode::FreeRoam, 8, 6, false, "2 health pickups not placed"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(EnumToName(r.mode) + " " + std::to_string(r.health));
    options.pickupSpots.clear();
    for (int i = 0; i < 6; ++i) options.pickupSpots.push_back({20.0f * i - 50.0f, 0.0f, 40.0f});
    options.maxHealthPickups = options.maxBombPickups = options.maxCoinPickups = options.maxStarPickups = 0;  // placed below
    StartRunManagers(r.mode);
    GameplayObjects o = LoadGameplay();
    FreeRoamManagerCar& s = *o.session;
    auto kind = [](const char* name) { return std::make_shared<Template>(name, [name] { return GameObject::Create(name); }); };
    s.healthPickupTemplate = kind("Health");
    s.bombPickupTemplate = kind("Bomb");
    s.coinPickupTemplate = kind("Coin");
    s.starPickupTemplate = kind("Star");
    s.maxHealthPickups = r.health;
    s.maxBombPickups = s.maxCoinPickups = s.maxStarPickups = 1;
    LogCapture log;
    s.SpawnPickups();
    ASSERT_EQ(static_cast<int>(s.pickups.size()), r.placed);
    int stars = 0;
    for (const Ref<GameObject>& p : s.pickups) {
      Transform* spot = p->transform().parent();
      ASSERT_NE(spot, nullptr);
      EXPECT_EQ(spot->childCount(), 1u) << "one pickup a spot";
      EXPECT_LT(glm::distance(p->transform().position(), spot->position() + glm::vec3(0, 1, 0)), 0.001f);
      stars += p->name().starts_with("Star");
    }
    EXPECT_EQ(stars, r.star ? 1 : 0);
    if (r.notPlaced[0]) {
      EXPECT_TRUE(log.ContainsFragment(r.notPlaced));
    }
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
  // A kind without its template is skipped with one line.
  LaterFeature::ForgetLogged();
  Resources::Unregister(PickupTemplates::kHealth);
  options.maxBombPickups = options.maxCoinPickups = options.maxStarPickups = 0;
  options.maxHealthPickups = 2;
  StartRunManagers();
  LogCapture log;
  GameplayObjects o = LoadGameplay();
  PickupTemplates::Register();
  EXPECT_EQ(CountFragment(log, "Skipped SpawnPickups (health)"), 1);
  EXPECT_TRUE(o.session->pickups.empty());
}

TEST_F(TrafficPopulationTest, OnlyATrafficWreckGivesItsPlaceBackAndIsReplaced) {
  struct Row {
    const char* what;
    bool police;
    int cap;
  };
  const Row rows[] = {{"a traffic car", false, 25}, {"a police car where the traffic cap is 0", true, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    options.aiSpawnPoints = RelocationPoints();
    options.maxAiCars = r.cap;
    StartRunManagers();
    GameplayObjects o = LoadGameplay();
    FreeRoamManagerCar& s = *o.session;
    PlayerManager* car = r.police ? Police({0.0f, 0.05f, 40.0f}) : Traffic(s, {0.0f, 0.05f, 40.0f});
    const int before = s.currentAiCars;
    LogCapture log;
    car->damageManager->Kill();
    StepSeconds(7.5);  // the wreck leaves the count 7 s after its death, in real time
    EXPECT_EQ(s.destroyedAiCars, 1) << "police wrecks count as destroyed cars too";
    EXPECT_EQ(s.currentAiCars, before) << (r.police ? "untouched" : "one gone, one new");
    EXPECT_GE(s.currentAiCars, 0);
    EXPECT_EQ(log.ContainsFragment("SpawnAI ::"), !r.police);
    EXPECT_EQ(s.opponents.size(), r.police ? 0u : 1u);
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
}

TEST_F(TrafficPopulationTest, NoFreePointOrNoPlayerMakesNoCarAndTheNextRoundRetries) {
  options.aiSpawnPoints = {{{0.0f, 0.05f, 100.0f}, 0.0f}};
  StartRunManagers();
  GameplayObjects o = LoadGameplay();
  FreeRoamManagerCar& s = *o.session;
  struct Row {
    const char* what;
    std::function<void()> breakIt, mendIt;
    const char* error;
  };
  Ref<PlayerManager> player = s.player;
  const Row rows[] = {
      {"every point used", [&] { s.usedAiSpawnPositions = {s.aiSpawnPositions[0]}; }, [&] { s.usedAiSpawnPositions.clear(); },
       "SpawnAI: no traffic spawn point to use; no car this round"},
      {"no player", [&] { s.player = nullptr; }, [&] { s.player = player; }, "GetFarthestAiSpawnPoint: no player car to measure from"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    r.breakIt();
    LogCapture log;
    const int before = s.currentAiCars;
    s.RepeatingSpawnAI();
    EXPECT_TRUE(log.Contains(r.error));
    EXPECT_EQ(s.currentAiCars, before);
    EXPECT_EQ(s.opponents.size(), static_cast<size_t>(before));
    r.mendIt();
    s.RepeatingSpawnAI();
    EXPECT_EQ(s.currentAiCars, before + 1) << "the next round makes the car";
    s.usedAiSpawnPositions.clear();
  }
}

TEST_F(TrafficPopulationTest, ACarDestroyedOrWreckedIsNeverMoved) {
  struct Row {
    const char* what;
    bool destroy;    // else wrecked
    bool midMove;    // during the move's waits, else before the pass
  };
  const Row rows[] = {{"destroyed in the frame of the pass", true, false},
                      {"destroyed during the move's waits", true, true},
                      {"a wreck kept for its explosion", false, false},
                      {"wrecked during the move's waits", false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    options.aiSpawnPoints = RelocationPoints();
    options.maxAiCars = 0;
    StartRunManagers();
    GameplayObjects o = LoadGameplay();
    PlayerManager* car = Traffic(*o.session, {2.0f, 0.05f, -130.0f});
    Ref<GameObject> object = car->gameObject();
    Ref<RigidBody> body = car->rigidBody;
    auto hit = [object, r] {
      if (r.destroy) Destroy(object.get());
      else object->GetComponent<DamageManager>()->Kill();
    };
    auto* actor = GameObject::Create("Actor")->AddComponent<ActOnce>();
    if (!r.midMove && !r.destroy) {
      hit();
    } else if (r.midMove) {
      actor->when = [body] { return body && body->isKinematic(); };  // the move has frozen it
    } else {
      // The pass runs on the first frame 1 s after the one that ended the first 3 s wait; this Update runs
      // before that frame's routines.
      const double start = Time::time();
      actor->when = [start, first = -1.0]() mutable {
        if (first < 0.0 && Time::time() >= start + 3.0) first = Time::time();
        return first >= 0.0 && Time::time() >= first + 1.0;
      };
    }
    actor->action = hit;
    StartRelocation(o);
    StepSeconds(5.6);
    EXPECT_TRUE(o.session->relocationEnded.empty()) << "a skipped car does not end the relocation";
    if (r.destroy) {
      EXPECT_FALSE(object);
    } else {
      ASSERT_TRUE(object);
      EXPECT_FALSE(AtATarget(object->transform().position()));
      EXPECT_FALSE(body->isKinematic()) << "a wreck the move had frozen gets its body back";
    }
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
}

}  // namespace
