// The workshops in the small gameplay scene with one workshop zone beside the spawn points: the offer by
// damage and wanted stars, the 3 s countdown of a car standing in the zone, the garage visit with the city
// frozen, the paid and the free repair, too little cash, and the clock running out during a visit.
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "LogFragments.h"
#include "PhysicsFixtures.h"
#include "content/ContentLook.h"
#include "data/DataManager.h"
#include "data/ProfileManager.h"
#include "hud/CanvasManager.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "police/WantedManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/TimeManager.h"
#include "session/Workshop.h"
#include "vehicle/DamageManager.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/DetachableTire.h"
#include "vehicle/PlayerManager.h"

namespace {

constexpr glm::vec3 kZoneCentre{0.0f, 2.0f, 40.0f};
constexpr glm::vec3 kZoneSize{10.0f, 4.0f, 10.0f};

class WorkshopTest : public GameplayFixture {
 protected:
  void SetUp() override {
    GameplayFixture::SetUp();
    // The gameplay scene again, with one workshop zone 40 m ahead of the first spawn point.
    SceneManager::RegisterScene(kGameplayScene, "Gameplay", [this] {
      fixtures::MakeFlatGround(300.0f);
      GameObject* root = GameObject::Create("Workshops");
      GameObject* zone = GameObject::Create("Workshop0", &root->transform());
      zone->transform().SetPosition(kZoneCentre);
      auto* box = zone->AddComponent<BoxCollider>();
      box->SetSize(kZoneSize);
      box->SetTrigger(true);
      GameObject* sign = GameObject::Create("WorkshopWrench", &zone->transform());
      ContentLook::Attach(*sign, MeshBuilder::CreateBox(glm::vec3(0.5f)), Material::Create("Standard", "Wrench"));
      options.workshopsRoot = root;
      BuildGameplay(options);
    }, 30);
  }

  /// A game under way with `cash` earned (not multiplied: five earlier games) and the car at a spawn point.
  GameplayObjects Play(float seconds = 180.0f, int cash = 1000) {
    PlayerProfile stored;
    stored.cashBalance = 0;
    stored.sessionCountFreeRoam = 5;
    DataManager::SaveData(stored, "P1", "Profile");
    options.maxGameTime = seconds;
    StartRunManagers();
    GameplayObjects o = LoadGameplay();
    EXPECT_TRUE(ChooseControlsAndStart());
    o.session->GiveCashToPlayer(cash);
    return o;
  }
  static DamageManager& Damage(GameplayObjects& o) { return *o.session->player->damageManager; }
  /// Sets the car's damage to `fraction` of its maximum through the damage model.
  static void DamageTo(GameplayObjects& o, float fraction) {
    DamageManager& d = Damage(o);
    d.lastCollisionOtherTag.clear();
    d.AddDamage(static_cast<int>(fraction * d.maxDamage - d.currentDamage));
  }
  /// The car stilled with its centre at `at`, on the ground.
  static void PlaceCar(GameplayObjects& o, glm::vec3 at) {
    PlayerManager& car = *o.session->player;
    car.rigidBody->SetKinematic(true);
    car.transform().SetPositionAndRotation(at, glm::quat(1, 0, 0, 0));
    car.rigidBody->SetVelocity(glm::vec3(0.0f));
    car.rigidBody->SetKinematic(false);
  }
  static void IntoZone(GameplayObjects& o) { PlaceCar(o, {kZoneCentre.x, 0.6f, kZoneCentre.z}); }
  static std::string Countdown(GameplayObjects& o) { return o.hud->workShopEnteringTimerText->text(); }
  static Workshop& Zone(GameplayObjects& o) { return *o.session->workshops.at(0); }
  /// Into the zone with the workshops open, and on until the garage shows.
  void EnterGarage(GameplayObjects& o) {
    DamageTo(o, 0.6f);
    IntoZone(o);
    ASSERT_TRUE(StepUntil([&] { return o.session->isInWorkShop; }, 600));
    StepSeconds(0.4);
  }
};

// The offer by damage and stars: the zone's sign shows it and only an open workshop counts down.
TEST_F(WorkshopTest, WorkshopsOpenAtHalfDamageWithNoWantedStar) {
  struct Row {
    float damage;
    int stars;
    bool open;
  };
  const Row rows[] = {{0.0f, 0, false}, {0.49f, 0, false}, {0.5f, 0, true}, {0.6f, 1, false}, {0.8f, 0, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE("damage " + std::to_string(r.damage) + ", stars " + std::to_string(r.stars));
    GameplayObjects o = Play();
    if (r.stars > 0) WantedManager::Instance()->SetWantedLevel(r.stars, false, false);
    DamageTo(o, r.damage);
    EXPECT_EQ(o.session->canEnterWorkshop, r.open);
    IntoZone(o);
    StepSeconds(0.5);
    ASSERT_TRUE(Zone(o).workshopWrench);
    const glm::vec4 shown = Zone(o).workshopWrench->material()->color().vec4();
    const glm::vec4 meant = (r.open ? o.session->enabledWorkshopColor : o.session->disabledWorkshopColor).vec4();
    EXPECT_LT(glm::distance(shown, meant), 1e-3f) << "the sign shows the offer";
    if (r.open) {
      EXPECT_TRUE(Zone(o).playerInBounds);
      EXPECT_NE(Countdown(o), "");
    } else {
      EXPECT_EQ(Countdown(o), "");
      StepSeconds(3.0);
      EXPECT_FALSE(o.session->inWorkshopVisit()) << "a closed workshop never takes the car in";
    }
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
}

// Fully inside, the count runs from 3 s; half inside nothing counts; leaving resets it; at 0 the garage
// opens 1 s later and freezes the city, and the clock goes on in real seconds.
TEST_F(WorkshopTest, TheCountdownRunsOnlyWithTheCarWhollyInsideAndLeadsIntoTheGarage) {
  GameplayObjects o = Play();
  DamageTo(o, 0.6f);
  PlaceCar(o, {kZoneCentre.x + kZoneSize.x * 0.5f, 0.6f, kZoneCentre.z});  // straddling the zone's side
  StepSeconds(1.0);
  EXPECT_FALSE(Zone(o).playerInBounds);
  EXPECT_EQ(Countdown(o), "");
  EXPECT_FLOAT_EQ(Zone(o).timer, 3.0f);

  IntoZone(o);
  StepSeconds(1.0);
  EXPECT_TRUE(Zone(o).playerInBounds);
  EXPECT_LT(Zone(o).timer, 2.3f);
  EXPECT_EQ(Countdown(o).substr(Countdown(o).size() - 2), " s");
  PlaceCar(o, {0.0f, 0.6f, 0.0f});  // out again
  StepFrames(3);
  EXPECT_FLOAT_EQ(Zone(o).timer, 3.0f);
  EXPECT_EQ(Countdown(o), "");

  const glm::vec3 stood{kZoneCentre.x, 0.6f, kZoneCentre.z};
  IntoZone(o);
  ASSERT_TRUE(StepUntil([&] { return o.session->isTrasitioningIntoWorkshop; }, 400));
  const float clockAtEntry = o.clock->left;
  const glm::vec3 remembered = o.session->playerCarPositionBeforeWorkshop;
  EXPECT_NEAR(remembered.x, stood.x, 0.5f);
  EXPECT_NEAR(remembered.z, stood.z, 0.5f);
  EXPECT_FALSE(o.session->player->driveController->enabled());
  ASSERT_TRUE(StepUntil([&] { return o.session->isInWorkShop; }, 120));
  StepSeconds(0.4);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1e-7f);
  EXPECT_TRUE(o.hud->workshopView->activeSelf());
  EXPECT_TRUE(o.session->workshopCamera->gameObject()->activeInHierarchy());
  EXPECT_FALSE(o.camera->gameObject()->activeSelf());
  EXPECT_LT(glm::distance(o.session->player->transform().position(),
                          o.session->workshopGarageCarPos->transform().position()), 1.0f);
  EXPECT_EQ(o.hud->workshopPriceText->text(), "$400");
  EXPECT_EQ(o.hud->currentSessionCashWorkshopText->text(), "1000");
  EXPECT_TRUE(o.hud->repairButtonWorkshop->interactable);
  StepSeconds(3.0);
  EXPECT_LE(o.clock->left, clockAtEntry - 2.0f) << "the clock counts real seconds in the garage";

  // Resume without a repair: back where it stood, 0.75 m higher, and no second countdown in the zone.
  ASSERT_TRUE(Click("resumeButtonWorkshop"));
  ASSERT_TRUE(StepUntil([&] { return !o.session->isInWorkShop; }, 120));
  EXPECT_NEAR(o.session->player->transform().position().y, remembered.y + 0.75f, 0.05f);
  EXPECT_FLOAT_EQ(Time::timeScale(), o.game->globalTimeScale);
  EXPECT_TRUE(o.hud->gameplayView->activeSelf());
  EXPECT_TRUE(o.camera->gameObject()->activeSelf());
  EXPECT_TRUE(o.session->player->driveController->enabled());
  StepSeconds(4.0);
  EXPECT_FALSE(o.session->inWorkshopVisit());
  EXPECT_EQ(Countdown(o), "");
  EXPECT_EQ(o.session->workshopVisits, 1);
}

// A paid repair and a free one: every panel and tire back, no damage, the price off this game's cash,
// the workshops closed, and the car in the street again 4.5 s later.
TEST_F(WorkshopTest, ARepairPutsEveryPartBackAndPaysThePrice) {
  struct Row {
    int price;
    int cash;
    int cashAfter;
  };
  const Row rows[] = {{400, 1000, 600}, {0, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE("price " + std::to_string(r.price));
    GameplayObjects o = Play(180.0f, r.cash);
    o.session->workshopRepairPrice = r.price;
    DamageManager& damage = Damage(o);
    ASSERT_FALSE(damage.detachableParts.empty());
    ASSERT_FALSE(damage.detachableTires.empty());
    damage.detachableParts.front()->Detach();
    damage.detachableTires.front()->Detach(false);
    EnterGarage(o);
    ASSERT_TRUE(o.hud->repairButtonWorkshop->interactable);
    ASSERT_TRUE(Click("repairButtonWorkshop"));
    ASSERT_TRUE(StepUntil([&] { return o.session->hasRepairedCar; }, 120));
    EXPECT_EQ(o.session->currentSessionCash, r.cashAfter);
    EXPECT_EQ(o.hud->currentSessionCashWorkshopText->text(), std::to_string(r.cashAfter));
    EXPECT_FLOAT_EQ(damage.currentDamage, 0.0f);
    EXPECT_FALSE(o.session->canEnterWorkshop);
    o.session->OnWorkshopRepair();  // a second repair in the same visit does nothing
    EXPECT_EQ(o.session->currentSessionCash, r.cashAfter);
    ASSERT_TRUE(StepUntil([&] { return !o.session->isInWorkShop; }, 400));
    StepFrames(2);
    for (const Ref<DetachablePart>& part : damage.detachableParts) EXPECT_FALSE(part->detached) << part->name();
    for (const Ref<DetachableTire>& tire : damage.detachableTires) EXPECT_FALSE(tire->detached) << tire->name();
    EXPECT_TRUE(o.hud->gameplayView->activeSelf());
    EXPECT_EQ(o.session->workshopRepairs, 1);
    EXPECT_EQ(o.session->workshopCost, r.price);
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
}

// Too little cash: the button cannot be pressed; and a repair asked for after the cash has dropped (the
// button was pressable when the garage opened) is refused, so the cash never goes below zero.
TEST_F(WorkshopTest, NoRepairWithoutThePriceInThisGamesCash) {
  GameplayObjects o = Play(180.0f, 300);
  EnterGarage(o);
  EXPECT_FALSE(o.hud->repairButtonWorkshop->interactable);
  o.session->OnWorkshopRepair();
  EXPECT_EQ(o.session->currentSessionCash, 300);
  EXPECT_FALSE(o.session->hasRepairedCar);
  EXPECT_GT(Damage(o).currentDamage, 0.0f);
  ASSERT_TRUE(Click("resumeButtonWorkshop"));
  ASSERT_TRUE(StepUntil([&] { return !o.session->isInWorkShop; }, 120));

  // Out and in again with 500: the button is live, then the cash drops to 100 before the press lands.
  StepSeconds(0.5);  // back on the zone's floor first
  EXPECT_EQ(Countdown(o), "") << "no second countdown before the car has left the zone";
  PlaceCar(o, {0.0f, 0.6f, 0.0f});
  StepFrames(3);
  o.session->GiveCashToPlayer(200);
  IntoZone(o);
  ASSERT_TRUE(StepUntil([&] { return o.session->isInWorkShop; }, 600));
  StepSeconds(0.4);
  EXPECT_TRUE(o.hud->repairButtonWorkshop->interactable) << o.session->currentSessionCash;
  o.session->currentSessionCash = 100;
  o.session->OnWorkshopRepair();
  EXPECT_EQ(o.session->currentSessionCash, 100);
  EXPECT_EQ(o.session->workshopRepairs, 0);
  EXPECT_EQ(o.session->workshopVisits, 2);
}

// The clock runs out in the garage, before and during a repair: the game ends once, out of the garage in
// the city's time, the end sequence plays and its panel stays, never the gameplay view over it; one payout.
TEST_F(WorkshopTest, TheClockRunningOutInTheGarageEndsTheGameOnceInTheStreet) {
  for (bool repairing : {false, true}) {
    SCOPED_TRACE(repairing ? "during the repair" : "in the garage");
    LogCapture log;
    GameplayObjects o = Play(repairing ? 10.0f : 8.0f, 1000);
    EnterGarage(o);
    if (repairing) {
      ASSERT_TRUE(Click("repairButtonWorkshop"));
      ASSERT_TRUE(StepUntil([&] { return o.session->hasRepairedCar; }, 120));
    }
    ASSERT_TRUE(StepUntil([&] { return o.session->cutsceneStarted(); }, 1200));
    EXPECT_FALSE(o.session->inWorkshopVisit());
    EXPECT_FLOAT_EQ(Time::timeScale(), o.game->globalTimeScale);
    EXPECT_FALSE(o.session->workshopCamera->gameObject()->activeSelf());
    EXPECT_TRUE(o.camera->gameObject()->activeSelf());
    EXPECT_GT(glm::distance(o.session->player->transform().position(),
                            o.session->workshopGarageCarPos->transform().position()), 100.0f)
        << "the end plays in the street";
    ASSERT_TRUE(StepUntil([&] { return o.session->paidOut(); }, 400));
    StepSeconds(6.0);  // past every wait the visit had left
    EXPECT_TRUE(o.hud->gameWonView->activeSelf());
    EXPECT_FALSE(o.hud->gameplayView->activeSelf());
    EXPECT_FALSE(o.hud->workshopView->activeSelf());
    EXPECT_EQ(o.session->record.payouts.size(), 1u);
    EXPECT_EQ(log.Count("Adding " + std::to_string(o.session->currentSessionCash) +
                        " of cash to PlayerProfile and saving!"), 1);
    EXPECT_EQ(o.session->record.result, "won");
    Engine::Shutdown();
    Engine::Init(EngineConfig{});
  }
}

}  // namespace
