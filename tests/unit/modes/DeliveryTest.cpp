// The delivery mode in a small headless gameplay scene with the player's real car and three pickup spots:
// fetching and delivering a package (the car's damage taken three times by the package, the worth paid
// once however many of the car's colliders touch), rounding of the worth, a wrecked package's penalty and
// its destination that no longer pays, the police that stay after it, and a city with too few spots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "LogFragments.h"
#include "data/ProfileManager.h"
#include "hud/CanvasManager.h"
#include "minimap/Minimap.h"
#include "modes/DeliveryModeManager.h"
#include "modes/DeliveryPickup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "police/WantedManager.h"
#include "ai/VehicleChaseInput.h"
#include "session/FreeRoamManagerCar.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/VehicleNitro.h"

namespace {

const glm::vec3 kSpots[] = {{0.0f, 0.0f, 40.0f}, {40.0f, 0.0f, 0.0f}, {-40.0f, 0.0f, 0.0f}};

class DeliveryTest : public GameplayFixture {
 protected:
  /// A delivery game with `spots` pickup spots, started (a later call plays the next game, as a restart
  /// does); the mode's games counted past the early-games bonus unless `firstGame`, so cash goes in as the
  /// mode gives it.
  void Start(int spots = 3, bool firstGame = false) {
    options.playerSpawnPoints = {{{0.0f, 0.05f, 0.0f}, 0.0f}};
    // Far enough that the police take a while to reach the car.
    options.policeSpawnPoints = {{{0, 0.05f, 140}, 0.0f}, {{140, 0.05f, 0}, 0.0f}, {{-140, 0.05f, 0}, 0.0f}};
    options.pickupSpots.assign(kSpots, kSpots + spots);
    if (!ProfileManager::Instance()) StartRunManagers(GameMode::Delivery);
    // The game's load counts it: 1 is a mode's first game.
    ProfileManager::Instance()->playerProfile.sessionCountDelivery = firstGame ? 0 : 9;
    o = LoadGameplay();
    ASSERT_TRUE(o.session && o.session->player);
    ASSERT_TRUE(ChooseControlsAndStart());
    delivery = DeliveryModeManager::Instance();
    ASSERT_NE(delivery, nullptr);
  }

  /// Puts `object` over the player's car for a few steps, then back where it was.
  void Touch(GameObject& object) {
    const glm::vec3 was = object.transform().position();
    Car().rigidBody->WakeUp();  // a car driving in is awake; one left standing in a test may sleep
    object.transform().SetPosition(Car().transform().position());
    StepFrames(3);
    object.transform().SetPosition(was);
    StepFrames(1);
  }
  void StepGameSeconds(double seconds) {
    const double from = Time::time();
    StepUntil([&] { return Time::time() - from >= seconds; }, 20000);
  }
  PlayerManager& Car() { return *o.session->player; }
  GameObject& Package() { return *delivery->currentDeliveryPickup->gameObject(); }
  std::string Notification() const { return o.hud->middleNotificationText->text(); }
  std::string Worth() const { return o.hud->packageWorthText->text(); }
  bool PanelShown() const { return o.hud->parentObjectDelivery->activeSelf(); }
  int Blips(BlipType type) const { return Minimap::Instance()->CountBlips(type); }
  int ActiveLocations() const {
    int n = 0;
    for (const Ref<GameObject>& l : delivery->deliveryLocations) n += l && l->activeSelf();
    return n;
  }
  /// The spot the package lies at, by position.
  GameObject* PackagePlace() const {
    for (const Ref<GameObject>& l : delivery->deliveryLocations)
      if (glm::distance(l->transform().position(), delivery->currentDeliveryPickup->transform().position()) < 0.01f)
        return l.get();
    return nullptr;
  }

  GameplayObjects o;
  DeliveryModeManager* delivery = nullptr;
};

TEST_F(DeliveryTest, APackageIsFetchedDamagedByTheCarDeliveredOnceAndTheNextOnePlaced) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(delivery->deliveryLocations.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const GameObject& location = *delivery->deliveryLocations[i];
    EXPECT_EQ(location.name(), "DeliveryLocation_" + std::to_string(i));
    EXPECT_EQ(location.transform().parent(), &o.session->pickupPositions[i]->transform());
    EXPECT_LT(glm::distance(location.transform().position(), kSpots[i]), 0.01f);
  }
  EXPECT_EQ(ActiveLocations(), 0) << "the package lies at a location that itself stays off";
  EXPECT_TRUE(Package().activeSelf());
  GameObject* fetchedAt = PackagePlace();
  ASSERT_NE(fetchedAt, nullptr);
  EXPECT_EQ(Blips(BlipType::DeliveryPackage), 1);
  EXPECT_EQ(Notification(), "FETCH A NEW PACKAGE");
  EXPECT_FALSE(PanelShown());

  LogCapture log;
  Touch(Package());
  EXPECT_EQ(CountFragment(log, "Player picked up package: "), 1) << "taken once by a car of many colliders";
  EXPECT_TRUE(delivery->isDelivering);
  EXPECT_FALSE(Package().activeSelf());
  ASSERT_TRUE(delivery->currentDeliveryLocation);
  GameObject& destination = *delivery->currentDeliveryLocation;
  EXPECT_NE(&destination, fetchedAt) << "never delivered where it was fetched";
  EXPECT_TRUE(destination.activeSelf());
  EXPECT_EQ(ActiveLocations(), 1);
  EXPECT_EQ(Blips(BlipType::DeliveryPackage), 0);
  EXPECT_EQ(Blips(BlipType::DeliveryLocation), 1);
  EXPECT_EQ(Notification(), "DELIVER THE PACKAGE");
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(Worth(), "$500");
  EXPECT_FLOAT_EQ(o.hud->packageHealthFillImage->fillAmount(), 1.0f);
  WantedManager& wanted = *WantedManager::Instance();
  EXPECT_EQ(wanted.currentWantedLevel, 2);

  // The police come from the spawn point nearest the destination.
  ASSERT_TRUE(StepUntil([&] { return !wanted.activePolice.empty(); }, 200));
  GameObject* nearest = nullptr;
  for (const Ref<GameObject>& p : wanted.spawnPositions)
    if (!nearest || glm::distance(p->transform().position(), destination.transform().position()) <
                        glm::distance(nearest->transform().position(), destination.transform().position()))
      nearest = p.get();
  EXPECT_LT(glm::distance(wanted.activePolice[0]->transform().position(), nearest->transform().position()), 2.0f);

  // A hit of 20 on the car costs the package 60.
  Car().damageManager->AddDamage(20);
  EXPECT_FLOAT_EQ(delivery->currentPackageDamage, 60.0f);
  EXPECT_EQ(Worth(), "$440");
  EXPECT_NEAR(o.hud->packageHealthFillImage->fillAmount(), 0.88f, 1e-5f);

  Car().vehicleNitro->nitroAmount = 0.2f;
  const int cash = o.session->currentSessionCash;
  log.Clear();
  Touch(destination);
  EXPECT_EQ(CountFragment(log, "Player delivered package: "), 1) << "delivered once by a car of many colliders";
  EXPECT_EQ(o.session->currentSessionCash, cash + 440);
  EXPECT_EQ(delivery->cashPaid, 440);
  EXPECT_EQ(delivery->packagesDelivered, 1);
  EXPECT_FALSE(delivery->isDelivering);
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(destination.activeSelf());
  EXPECT_EQ(Notification(), "PACKAGE DELIVERED");
  EXPECT_NEAR(Car().vehicleNitro->nitroAmount, 0.7f, 0.05f);
  EXPECT_EQ(wanted.currentWantedLevel, 0) << "the police are dismissed";

  StepGameSeconds(1.0);
  EXPECT_FALSE(Package().activeSelf()) << "the next package comes 1.5 s after the delivery";
  StepGameSeconds(0.7);
  EXPECT_TRUE(Package().activeSelf());
  EXPECT_NE(PackagePlace(), &destination) << "never placed at the destination just used";
  EXPECT_EQ(Blips(BlipType::DeliveryLocation), 0);
  EXPECT_EQ(Blips(BlipType::DeliveryPackage), 1);
  EXPECT_EQ(delivery->currentPackageDamage, 0.0f);
}

TEST_F(DeliveryTest, TheWorthIsShownAndPaidRoundedHalvesToEven) {
  ASSERT_NO_FATAL_FAILURE(Start());
  struct Row {
    float damage;
    const char* shown;
    int paid;
  };
  for (const Row& r : {Row{487.5f, "$12", 12}, Row{486.5f, "$14", 14}, Row{0.4f, "$500", 500}}) {
    SCOPED_TRACE(r.shown);
    ASSERT_TRUE(StepUntil([&] { return Package().activeSelf(); }, 300));
    Touch(Package());
    ASSERT_TRUE(delivery->isDelivering);
    delivery->DamagePackage(r.damage);
    EXPECT_EQ(Worth(), r.shown);
    const int cash = o.session->currentSessionCash;
    Touch(*delivery->currentDeliveryLocation);
    EXPECT_EQ(o.session->currentSessionCash - cash, r.paid);
  }
}

TEST_F(DeliveryTest, AWreckedPackageCostsThePenaltyIfAffordableAndItsDestinationNoLongerPays) {
  struct Row {
    bool firstGame;  // the early-games bonus triples the penalty too
    int cash, after;
  };
  for (const Row& r : {Row{false, 399, 399}, Row{false, 400, 0}, Row{false, 1000, 600}, Row{true, 500, 0}}) {
    SCOPED_TRACE(std::to_string(r.cash) + (r.firstGame ? " in a first game" : ""));
    ASSERT_NO_FATAL_FAILURE(Start(3, r.firstGame));
    Touch(Package());
    ASSERT_TRUE(delivery->isDelivering);
    GameObject& destination = *delivery->currentDeliveryLocation;
    o.session->currentSessionCash = r.cash;
    ASSERT_TRUE(StepUntil([] { return WantedManager::Instance()->activePolice.size() == 2; }, 400));

    delivery->DamagePackage(499.0f);
    EXPECT_TRUE(delivery->isDelivering) << "still worth $1";
    delivery->DamagePackage(1.0f);
    EXPECT_FALSE(delivery->isDelivering);
    EXPECT_EQ(delivery->packagesDestroyed, 1);
    EXPECT_EQ(Notification(), "PACKAGE DESTROYED -$400!") << "the same text whether taken or not";
    EXPECT_EQ(o.session->currentSessionCash, r.after);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(delivery->currentPackageDamage, 0.0f);

    // Driving into the destination before it is retired pays nothing.
    ASSERT_TRUE(destination.activeSelf());
    Touch(destination);
    EXPECT_EQ(o.session->currentSessionCash, r.after);
    EXPECT_EQ(delivery->packagesDelivered, 0);

    // The next package retires the destination; the police keep chasing until a delivery.
    StepGameSeconds(1.7);
    EXPECT_FALSE(destination.activeSelf());
    EXPECT_EQ(Blips(BlipType::DeliveryLocation), 0);
    EXPECT_TRUE(Package().activeSelf());
    EXPECT_NE(PackagePlace(), &destination);
    StepGameSeconds(4.0);
    EXPECT_EQ(WantedManager::Instance()->currentWantedLevel, 2);
    EXPECT_EQ(WantedManager::Instance()->activePolice.size(), 2u);
  }
}

TEST_F(DeliveryTest, TooFewSpotsKeepTheModeWaitingWithALogLine) {
  for (int spots : {0, 1}) {
    SCOPED_TRACE(std::to_string(spots) + " spots");
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Start(spots));
    EXPECT_TRUE(log.ContainsFragment("the mode needs two"));
    if (spots == 0) {
      EXPECT_TRUE(log.ContainsFragment("no delivery location to place a package at"));
      StepGameSeconds(5.0);
      EXPECT_FALSE(Package().activeSelf());
      EXPECT_EQ(CountFragment(log, "no delivery location to place a package at"), 1) << "logged once, retried quietly";
    } else {
      // The package lies at the one spot; with no other place to take it, it stays on board.
      ASSERT_TRUE(Package().activeSelf());
      Touch(Package());
      EXPECT_TRUE(delivery->isDelivering);
      EXPECT_FALSE(delivery->currentDeliveryLocation);
      EXPECT_EQ(ActiveLocations(), 0);
      EXPECT_TRUE(log.ContainsFragment("no delivery location other than the package's own place"));
      StepGameSeconds(5.0);
      EXPECT_TRUE(delivery->isDelivering);
      EXPECT_EQ(ActiveLocations(), 0);
    }
    EXPECT_TRUE(o.session && !o.session->cutsceneStarted()) << "the game goes on";
  }
}

TEST_F(DeliveryTest, OutsideTheDeliveryModeItsPiecesSwitchOff) {
  options.pickupSpots.assign(kSpots, kSpots + 3);
  StartRunManagers(GameMode::FreeRoam);
  o = LoadGameplay();
  ASSERT_TRUE(ChooseControlsAndStart());
  EXPECT_EQ(DeliveryModeManager::Instance(), nullptr);
  for (DeliveryPickup* package : FindObjectsOfType<DeliveryPickup>(true)) EXPECT_FALSE(package->gameObject()->activeSelf());
  EXPECT_FALSE(o.hud->parentObjectDelivery->activeSelf());
}

}  // namespace
