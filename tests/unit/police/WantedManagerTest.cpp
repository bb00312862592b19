// The wanted level in a small headless gameplay scene (flat ground, four police spawn points, the real
// police templates): heat to stars, the stars on the HUD, the dispatch's timing and spawn points, the
// dismissal of the farthest police, a wrecked police car's replacement, and the rounds that cannot make a
// car.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "LogFragments.h"
#include "ai/VehicleChaseInput.h"
#include "hud/CanvasManager.h"
#include "minimap/Minimap.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "police/WantedManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GlobalReferences.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

// The player starts at the origin facing +z; the spawn points lie 80 to 140 m away.
const std::vector<glm::vec3> kPoliceSpawns = {{0, 0.05f, 140}, {120, 0.05f, 0}, {0, 0.05f, -100}, {-80, 0.05f, 0}};

class WantedManagerTest : public GameplayFixture {
 protected:
  void SetUp() override {
    GameplayFixture::SetUp();
    for (const glm::vec3& p : kPoliceSpawns) options.policeSpawnPoints.push_back({p, 0.0f});
    options.aiSpawnPoints = {{{60, 0.05f, 60}, 0.0f}, {{-60, 0.05f, -60}, 0.0f}};
    options.playerSpawnPoints = {{{0.0f, 0.05f, 0.0f}, 0.0f}};  // distances are measured from the origin
  }

  /// A gameplay scene of `mode` (a second call loads it again).
  WantedManager* Load(GameMode mode = GameMode::PoliceRun) {
    if (!runManagers_) {
      StartRunManagers(mode);
      runManagers_ = true;
    } else {
      EXPECT_TRUE(SelectGame(mode, 0));
    }
    o = LoadGameplay();
    WantedManager* w = WantedManager::Instance();
    EXPECT_NE(w, nullptr);
    return w;
  }

  int Beeps() const { return o.references->globalAudioSource2d->playingVoices(); }
  std::string Notification() const { return o.hud->middleNotificationText->text(); }
  int StarsShown(const WantedManager& w) const {
    int n = 0;
    for (const Ref<Image>& star : w.stars) n += star->gameObject()->activeSelf() && star->enabled();
    return n;
  }
  /// The police spawn point a car came from (it stands 0.35 m above it at first).
  static int SpawnIndexOf(const VehicleChaseInput& police) {
    const glm::vec3 p = police.transform().position();
    for (size_t i = 0; i < kPoliceSpawns.size(); ++i)
      if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(kPoliceSpawns[i].x, kPoliceSpawns[i].z)) < 3.0f)
        return static_cast<int>(i);
    return -1;
  }

  GameplayObjects o;
  bool runManagers_ = false;
};

TEST_F(WantedManagerTest, HeatMapsToTheLevelWithItsBeepAndNotification) {
  struct Row {
    const char* what;
    int heat, amount;
    int heatAfter, levelAfter;
    bool beep;
  };
  const Row rows[] = {
      {"2 + 1 stays at one star, without a beep", 2, 1, 3, 1, false},
      {"0 + 2 is one star", 0, 2, 2, 1, true},
      {"9 + 2 is five stars", 9, 2, 10, 5, true},
      {"10 + 2 stays at ten", 10, 2, 10, 5, false},
      {"2 - 2 is none", 2, -2, 0, 0, false},
      {"a negative sum stops at 0", 3, -7, 0, 0, false},
      {"a sum above 10 stops at 10", 4, 30, 10, 5, true},
      {"7 - 2 drops a star", 7, -2, 5, 2, false},
  };
  WantedManager* w = Load();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    w->playerHeat = r.heat;
    w->currentWantedLevel = WantedManager::LevelOfHeat(r.heat);
    o.hud->middleNotificationText->SetText("");
    const int beepsBefore = Beeps();
    LogCapture log;
    w->IncreaseHeat(r.amount);
    EXPECT_EQ(w->playerHeat, r.heatAfter);
    EXPECT_EQ(w->currentWantedLevel, r.levelAfter);
    EXPECT_EQ(Beeps() - beepsBefore, r.beep ? 1 : 0);
    // Every heat change shows the level, also an unchanged one; the police count is checked again.
    EXPECT_EQ(Notification(), "WANTED LEVEL " + std::to_string(r.levelAfter));
    EXPECT_EQ(CountFragment(log, "SpawnAdditionalPolice::activePoliceCarsDifference = "), 1);
    EXPECT_EQ(StarsShown(*w), r.levelAfter);
    EXPECT_EQ(w->activeMaxPolice, r.levelAfter);
  }
}

TEST_F(WantedManagerTest, StarsShowTheLevelAndHideWhenAsked) {
  WantedManager* w = Load();
  ASSERT_EQ(w->stars.size(), 5u);
  w->SetWantedLevel(3, false, true);
  EXPECT_EQ(StarsShown(*w), 3);
  // The stars above the level stay in place but dim and without their picture.
  for (size_t i = 3; i < 5; ++i) {
    EXPECT_TRUE(w->stars[i]->gameObject()->activeSelf());
    EXPECT_FALSE(w->stars[i]->enabled());
  }
  w->SetWantedLevel(4, false, false);
  EXPECT_EQ(w->currentWantedLevel, 4);
  for (const Ref<Image>& star : w->stars) {
    EXPECT_FALSE(star->gameObject()->activeSelf());
    EXPECT_EQ(star->color, w->disabledStarColor);
  }
}

TEST_F(WantedManagerTest, DispatchMakesOneCarAtTheEndOfTheFrameThenOneEveryTwoGameSeconds) {
  WantedManager* w = Load();
  w->SetWantedLevel(3, true, true);
  EXPECT_TRUE(w->activePolice.empty()) << "nothing before the frame ends";
  StepFrames(1);
  ASSERT_EQ(w->activePolice.size(), 1u);
  const double first = Time::time();
  auto countAt = [&](double gameSeconds) {
    StepUntil([&] { return Time::time() - first >= gameSeconds; }, 2000);
    return w->activePolice.size();
  };
  EXPECT_EQ(countAt(1.9), 1u);
  EXPECT_EQ(countAt(2.05), 2u);
  // Paused, the wait stands still.
  const float playing = Time::timeScale();
  Time::SetTimeScale(1e-8f);
  StepSeconds(5.0);
  EXPECT_EQ(w->activePolice.size(), 2u);
  Time::SetTimeScale(playing);
  EXPECT_EQ(countAt(3.9), 2u);
  EXPECT_EQ(countAt(4.05), 3u);
  StepSeconds(3.0);
  ASSERT_EQ(w->activePolice.size(), 3u) << "three cars for three stars";
  EXPECT_EQ(w->countOfAllSpawnedPolice, 3);
  for (int i = 0; i < 3; ++i) {
    const VehicleChaseInput& police = *w->activePolice[static_cast<size_t>(i)];
    EXPECT_EQ(police.gameObject()->name(), "Police_BOT__" + std::to_string(i));
    EXPECT_EQ(police.botName, police.gameObject()->name());
    EXPECT_TRUE(police.enabled());
  }
  EXPECT_EQ(Minimap::Instance()->CountBlips(BlipType::PoliceCar), 3);
}

TEST_F(WantedManagerTest, NoTwoDispatchesInARowUseTheSameSpawnPoint) {
  WantedManager* w = Load();
  w->SetWantedLevel(5, false, true);
  // Where each car is created: a car made on a point still taken by an earlier one pushes it off.
  std::vector<int> points;
  for (int step = 0; step < 120 && points.size() < 5; ++step) {
    StepSeconds(0.1);
    for (size_t i = points.size(); i < w->activePolice.size(); ++i) points.push_back(SpawnIndexOf(*w->activePolice[i]));
  }
  ASSERT_EQ(w->activePolice.size(), 5u);
  // The farthest point (0) first, then the next farthest, taking turns: never one twice in a row.
  EXPECT_EQ(points, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(WantedManagerTest, FewerStarsSendTheFarthestPoliceAwayWithoutTakingATrafficSpawnPoint) {
  WantedManager* w = Load();
  w->IncreaseHeat(6);  // three stars
  StepSeconds(6.0);
  ASSERT_EQ(w->activePolice.size(), 3u);
  // Place them 20, 200 and 60 m from the player.
  const float distances[] = {20.0f, 200.0f, 60.0f};
  for (size_t i = 0; i < 3; ++i) w->activePolice[i]->transform().SetPosition({distances[i], 0.5f, 0.0f});
  std::vector<Ref<VehicleChaseInput>> police = w->activePolice;
  FreeRoamManagerCar* session = o.session.get();
  const Ref<GameObject> lastTrafficPoint = session->lastUsedAiSpawnPosition;

  w->IncreaseHeat(-2);  // two stars: the one 200 m away goes
  ASSERT_EQ(w->activePolice.size(), 2u);
  EXPECT_EQ(w->activePolice[0], police[0]);
  EXPECT_EQ(w->activePolice[1], police[2]);
  ASSERT_TRUE(police[1]->currentTarget);
  EXPECT_EQ(police[1]->currentTarget->transform().parent(), &session->aiSpawnPosParent->transform());

  w->IncreaseHeat(-4);  // none: all go
  EXPECT_TRUE(w->activePolice.empty());
  EXPECT_EQ(w->policeDismissed, 3);
  EXPECT_EQ(Notification(), "WANTED LEVEL 0");
  // A dismissed car only drives to a traffic point; the traffic keeps all its points.
  EXPECT_TRUE(session->usedAiSpawnPositions.empty());
  EXPECT_EQ(session->lastUsedAiSpawnPosition, lastTrafficPoint);
  // Dismissed cars are never counted again, and leave once nobody sees them.
  StepSeconds(6.0);
  EXPECT_EQ(w->countOfAllSpawnedPolice, 3);
  for (const Ref<VehicleChaseInput>& p : police) EXPECT_FALSE(p) << "removed 5 s after dismissal, unseen";
}

TEST_F(WantedManagerTest, AWreckedPoliceCarIsReplacedWithTheNextNumberAndLeavesTheTrafficCountAlone) {
  WantedManager* w = Load();
  w->SetWantedLevel(2, false, true);
  StepSeconds(3.0);
  ASSERT_EQ(w->activePolice.size(), 2u);
  const int trafficBefore = o.session->currentAiCars;
  Ref<VehicleChaseInput> wreck = w->activePolice[0];
  PlayerManager* car = wreck->GetComponent<PlayerManager>();
  ASSERT_TRUE(car && car->damageManager);
  car->damageManager->AddDamage(static_cast<int>(car->damageManager->maxDamage) + 10);
  ASSERT_TRUE(car->damageManager->isAIDead);
  // Kept as a wreck for 7 s (real time), then forgotten at once and replaced.
  StepSeconds(6.5);
  EXPECT_EQ(w->activePolice.size(), 2u);
  EXPECT_TRUE(wreck);
  ASSERT_TRUE(StepUntil([&] { return !wreck; }, 120));
  // The replacement comes at the end of the frame the wreck was forgotten in.
  ASSERT_EQ(w->activePolice.size(), 2u);
  EXPECT_EQ(w->activePolice[1]->gameObject()->name(), "Police_BOT__2");
  EXPECT_EQ(o.session->currentAiCars, trafficBefore);
  EXPECT_EQ(Minimap::Instance()->CountBlips(BlipType::PoliceCar), 2);
}

TEST_F(WantedManagerTest, ARoundThatCannotMakeItsCarLogsWhyAndTheNextRoundTriesAgain) {
  struct Row {
    const char* what;
    const char* error;
    int firstPoint;  // the lowest spawn point the car may come from once mended
    std::function<void(WantedManager&, FreeRoamManagerCar&)> breakIt, mendIt;
  };
  Ref<PlayerManager> player;
  std::vector<Ref<GameObject>> points;
  const Row rows[] = {
      {"no player car", "no player car to chase", 0,
       [&](WantedManager&, FreeRoamManagerCar& s) {
         player = s.player;
         s.player = nullptr;
       },
       [&](WantedManager&, FreeRoamManagerCar& s) { s.player = player; }},
      {"no spawn point left", "no free police spawn point", 1,
       [&](WantedManager& w, FreeRoamManagerCar&) {
         points = w.spawnPositions;
         // One point gone from the scene, the others not in the list: nothing may be made at the gone one.
         Destroy(points[0].get());
         w.spawnPositions = {points[0]};
       },
       [&](WantedManager& w, FreeRoamManagerCar&) { w.spawnPositions = points; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WantedManager* w = Load();
    r.breakIt(*w, *o.session);
    LogCapture log;
    w->SetWantedLevel(1, false, true);
    StepSeconds(3.0);
    EXPECT_TRUE(w->activePolice.empty());
    EXPECT_GE(CountFragment(log, r.error), 1);
    EXPECT_EQ(w->countOfAllSpawnedPolice, 0);
    r.mendIt(*w, *o.session);
    StepSeconds(2.1);
    ASSERT_EQ(w->activePolice.size(), 1u);
    EXPECT_EQ(w->activePolice[0]->gameObject()->name(), "Police_BOT__0");
    EXPECT_GE(SpawnIndexOf(*w->activePolice[0]), r.firstPoint) << "never at a point that is gone";
  }
}

TEST_F(WantedManagerTest, TheNearestSpawnPointToATargetIsNeverTheOneUsedLast) {
  WantedManager* w = Load();
  EXPECT_EQ(w->GetClosestAiSpawnPointTo(nullptr), nullptr);
  GameObject* target = GameObject::Create("Destination");
  target->transform().SetPosition({-70, 0, 5});
  const GameObject* first = w->GetClosestAiSpawnPointTo(target);
  const GameObject* second = w->GetClosestAiSpawnPointTo(target);
  const GameObject* third = w->GetClosestAiSpawnPointTo(target);
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first, w->spawnPositions[3].get());
  EXPECT_EQ(second, w->spawnPositions[2].get()) << "the next nearest, as the nearest was used last";
  EXPECT_EQ(third, first);
}

TEST_F(WantedManagerTest, ALevelWithoutSettingsLeavesThePoliceAsTheyAre) {
  WantedManager* w = Load();
  w->SetWantedLevel(1, false, true);
  StepSeconds(1.0);
  ASSERT_EQ(w->activePolice.size(), 1u);
  std::erase_if(w->starsSettings, [](const WantedSettings& s) { return s.starsNum == 4; });
  LogCapture log;
  w->SetWantedLevel(4, true, true);
  EXPECT_TRUE(log.ContainsFragment("no settings for wanted level 4"));
  EXPECT_EQ(w->currentWantedLevel, 4);
  EXPECT_EQ(w->activeMaxPolice, 1);
  StepSeconds(5.0);
  EXPECT_EQ(w->activePolice.size(), 1u);
  EXPECT_EQ(w->GetSettingsForStars(0)->maxPoliceCars, 0);
  EXPECT_EQ(w->GetEligiblePoliceCars(2).size(), 2u);
}

TEST_F(WantedManagerTest, WorkshopsAreOfferedAtHalfDamageOnlyWithoutStars) {
  WantedManager* w = Load();
  DamageManager* damage = o.session->player->damageManager.get();
  damage->AddDamage(static_cast<int>(damage->maxDamage * 0.6f));
  EXPECT_TRUE(o.session->canEnterWorkshop);
  w->SetWantedLevel(1, false, true);
  EXPECT_FALSE(o.session->canEnterWorkshop) << "the level's own AddDamage(0) withdraws the offer";
  w->SetWantedLevel(0, false, true);
  EXPECT_TRUE(o.session->canEnterWorkshop);
}

TEST_F(WantedManagerTest, ModesSetThePolicePressure) {
  {
    SCOPED_TRACE("Survival starts at five stars with five police cars at every level");
    WantedManager* w = Load(GameMode::Survival);
    ASSERT_TRUE(ChooseControlsAndStart());
    EXPECT_EQ(w->currentWantedLevel, 5);
    EXPECT_EQ(StarsShown(*w), 5);
    for (const WantedSettings& s : w->starsSettings) EXPECT_EQ(s.maxPoliceCars, 5);
    StepSeconds(10.0);
    EXPECT_EQ(w->activePolice.size(), 5u);
  }
  {
    SCOPED_TRACE("Delivery hides the stars and keeps two police cars at every level");
    WantedManager* w = Load(GameMode::Delivery);
    ASSERT_TRUE(ChooseControlsAndStart());
    EXPECT_EQ(StarsShown(*w), 0);
    for (const WantedSettings& s : w->starsSettings) EXPECT_EQ(s.maxPoliceCars, 2);
    EXPECT_EQ(w->activeMaxPolice, 2);
  }
}

TEST_F(WantedManagerTest, AWreckRaisesTheHeatOnlyInThePoliceRunAndOnlyWhenThePlayerHitItLast) {
  struct Row {
    const char* what;
    GameMode mode;
    bool police;
    const char* lastTag;
    int heat;
  };
  const Row rows[] = {
      {"traffic wrecked by the player", GameMode::PoliceRun, false, "BodyPlayer", 1},
      {"a police car wrecked by the player", GameMode::PoliceRun, true, "BodyPlayer", 2},
      {"traffic wrecked against other traffic", GameMode::PoliceRun, false, "BodyAi", 0},
      {"traffic wrecked by the player while roaming", GameMode::FreeRoam, false, "BodyPlayer", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WantedManager* w = Load(r.mode);
    PlayerManager* car = nullptr;
    if (r.police) {
      w->SetWantedLevel(1, false, true);
      StepFrames(1);
      ASSERT_EQ(w->activePolice.size(), 1u);
      car = w->activePolice[0]->GetComponent<PlayerManager>();
      w->playerHeat = 0;  // the level stays; only the wreck's heat is measured
    } else {
      GameObject* traffic = Instantiate(*Resources::Load("Player/Vehicles/Compact_Pico"), {0, 0.4f, 40}, {1, 0, 0, 0});
      car = traffic->GetComponent<PlayerManager>();
      car->Init(VariantType::Ai);
      StepFrames(1);
    }
    ASSERT_TRUE(car && car->damageManager);
    car->damageManager->lastCollisionOtherTag = r.lastTag;
    car->damageManager->AddDamage(static_cast<int>(car->damageManager->maxDamage) + 1);
    EXPECT_EQ(w->playerHeat, r.heat);
  }
}

}  // namespace
