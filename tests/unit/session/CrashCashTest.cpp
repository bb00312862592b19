// Cash from crashes in a game: the player's impacts pay by their strength, a computer car wrecked by the
// player pays a bonus, and the police patrol pays nothing for crashes.
#include <gtest/gtest.h>

#include <cmath>

#include "CarImpacts.h"
#include "GameplayFixture.h"
#include "data/DataManager.h"
#include "data/PlayerListManager.h"
#include "data/PlayerProfile.h"
#include "hud/CanvasManager.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

class CrashCashTest : public GameplayFixture {
 protected:
  /// A free-roaming game under way; five earlier games, so nothing is multiplied.
  GameplayObjects Play() {
    PlayerProfile stored;
    stored.sessionCountFreeRoam = 5;
    DataManager::SaveData(stored, "P1", "Profile");
    StartRunManagers();
    GameplayObjects o = LoadGameplay();
    EXPECT_TRUE(ChooseControlsAndStart());
    StepSeconds(1.5);  // the countdown's last notification is gone
    return o;
  }
  static void Hit(PlayerManager& car, float s) { fixtures::ImpactOfSquaredSpeed(car, s); }
};

TEST_F(CrashCashTest, ThePlayersImpactsPayByTheirStrength) {
  GameplayObjects o = Play();
  PlayerManager& car = *o.session->player;
  struct Row {
    float s;  // squared impact speed, m²/s²
    int cash;
    bool notification;
  };
  const Row rows[] = {{49, 0, false},    {50, 2, false},     {400, 16, false},   {401, 27, false},
                      {899, 60, false},  {900, 0, false},    {4000, 0, false},   {4001, 1300, true},
                      {10000, 2500, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE("s=" + std::to_string(r.s));
    o.hud->middleNotificationText->SetText("");
    const int before = o.session->currentSessionCash;
    Hit(car, r.s);
    EXPECT_EQ(o.session->currentSessionCash - before, r.cash);
    EXPECT_EQ(o.hud->middleNotificationText->text(), r.notification ? "$" + std::to_string(r.cash) + " BONUS CASH" : "");
  }
  EXPECT_EQ(o.session->record.crashCash, 2 + 16 + 27 + 60 + 1300 + 2500);

  PlayerListManager::Instance()->activeGameMode = GameMode::PlayerPolice;
  const int before = o.session->currentSessionCash;
  Hit(car, 4001);
  EXPECT_EQ(o.session->currentSessionCash, before) << "the police patrol pays nothing for crashes";
}

// Once the game has paid out, a crash on the end panel adds nothing: the game's cash stays what was paid.
TEST_F(CrashCashTest, NothingIsEarnedAfterTheGamesPayout) {
  GameplayObjects o = Play();
  PlayerManager& car = *o.session->player;
  Hit(car, 400);
  ASSERT_EQ(o.session->currentSessionCash, 16);
  ASSERT_TRUE(o.session->ClaimPayout());
  Hit(car, 10000);
  EXPECT_EQ(o.session->GiveCashToPlayer(500), 0);
  EXPECT_EQ(o.session->currentSessionCash, 16);
  EXPECT_EQ(o.session->record.crashCash, 16);
  EXPECT_EQ(o.session->record.payouts, std::vector<int>{16});
}

// A computer car wrecked by the player pays its bonus with a notification; one a police car wrecked pays
// nothing. Either way it leaves 7 s later and is counted.
TEST_F(CrashCashTest, ATrafficCarWreckedByThePlayerPaysABonus) {
  GameplayObjects o = Play();
  for (const char* lastTag : {"BodyPlayer", "BodyPolice"}) {
    SCOPED_TRACE(lastTag);
    GameObject* traffic = Instantiate(*Resources::Load("Player/Vehicles/Sedan_Regent"), {20, 0.05f, 20}, glm::quat(1, 0, 0, 0));
    auto* pm = traffic->GetComponent<PlayerManager>();
    pm->Init(VariantType::Ai);
    o.session->currentAiCars += 1;
    o.session->opponents.emplace_back(pm);
    StepFrames(1);
    o.hud->middleNotificationText->SetText("");
    const int before = o.session->currentSessionCash;
    const int destroyed = o.session->destroyedAiCars;
    pm->damageManager->lastCollisionOtherTag = lastTag;
    pm->damageManager->AddDamage(400);
    const bool byPlayer = std::string(lastTag) == "BodyPlayer";
    EXPECT_EQ(o.session->currentSessionCash - before, byPlayer ? 500 : 0);
    EXPECT_EQ(o.hud->middleNotificationText->text(), byPlayer ? "CAR WRECKED BONUS" : "");
    StepSeconds(7.2);
    EXPECT_EQ(o.session->destroyedAiCars, destroyed + 1);
    EXPECT_EQ(o.session->currentAiCars, 0);
    EXPECT_TRUE(o.session->opponents.empty());
    EXPECT_FALSE(o.session->isDead) << "the player's car lives on";
  }
}

}  // namespace
