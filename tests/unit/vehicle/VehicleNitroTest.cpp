// The player's nitro in a small gameplay scene: off on the template and on computer cars, held it drains
// the tank, pushes the car on and widens the chase camera, released it refills and narrows back, and the
// HUD's gauge shows the tank. Nothing happens before the countdown has ended.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "GameplayFixture.h"
#include "LogFragments.h"
#include "data/DataManager.h"
#include "hud/CanvasManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "vehicle/ParticleManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/VehicleNitro.h"

namespace {

class VehicleNitroTest : public GameplayFixture {
 protected:
  /// A game in the gameplay scene, its countdown over.
  PlayerManager* StartGame() {
    StartRunManagers();
    LoadGameplay();
    EXPECT_TRUE(ChooseControlsAndStart());
    return Player();
  }
  static PlayerManager* Player() {
    FreeRoamManagerCar* session = FreeRoamManagerCar::Instance();
    return session ? session->player.get() : nullptr;
  }
  static bool Flaming(const PlayerManager& car) {
    for (const auto& ps : car.particleManager->boostParticles)
      if (!ps || !ps->isEmitting()) return false;
    return !car.particleManager->boostParticles.empty();
  }
  static float ForwardSpeed(const PlayerManager& car) {
    return glm::dot(car.rigidBody->velocity(), car.transform().forward());
  }
  /// Runs frames for `seconds` of game time and returns the game time the physics stepped through.
  double Drive(double seconds) {
    const double from = Time::fixedTime();
    StepUntil([&] { return Time::fixedTime() - from >= seconds - 1e-6; }, 2000);
    return Time::fixedTime() - from;
  }
};

TEST_F(VehicleNitroTest, EveryTemplateCarriesItOffAndOnlyThePlayersCarRunsIt) {
  StartRunManagers();
  GameplayObjects scene = LoadGameplay();
  PlayerManager* player = Player();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->vehicleNitro);
  EXPECT_TRUE(player->vehicleNitro->enabled());
  ASSERT_TRUE(scene.hud && scene.hud->filledNitroImage);
  EXPECT_TRUE(scene.hud->filledNitroImage->transform().parent()->gameObject()->activeSelf())
      << "the player's car shows its gauge";
  EXPECT_FLOAT_EQ(scene.hud->filledNitroImage->fillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(player->vehicleNitro->value, 10.0f);

  struct Row {
    const char* path;
    std::optional<VariantType> role;
  };
  const Row rows[] = {{"Player/Vehicles/Sedan_Regent", std::nullopt},
                      {"Player/Vehicles/Sedan_Regent", VariantType::Ai},
                      {"Player/Police/Police_Cruiser", VariantType::PoliceAi}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.path) + (r.role ? std::string(" as ") + EnumToName(*r.role) : " inert"));
    GameObject* car = Instantiate(*Resources::Load(r.path), {0, 0.05f, 20.0f}, glm::quat(1, 0, 0, 0));
    auto* nitro = car->GetComponent<VehicleNitro>();
    ASSERT_NE(nitro, nullptr);
    EXPECT_FALSE(nitro->enabled());
    if (r.role) car->GetComponent<PlayerManager>()->Init(*r.role);
    EXPECT_FALSE(nitro->enabled());
    Destroy(car);
    StepFrames(1);
  }
}

// The boost comes from the car's saved setup when it has one, else from the template; a value no setup
// could have given is logged and not used.
TEST_F(VehicleNitroTest, TheBoostComesFromTheSavedSetupWhenSet) {
  StartRunManagers();
  LoadGameplay();
  ASSERT_NE(Player(), nullptr);
  const std::string carName = Player()->gameObject()->name();
  struct Row {
    float saved;
    float expected;
    bool logged;
  };
  const Row rows[] = {{-1.0f, 10.0f, false}, {14.0f, 14.0f, false}, {0.0f, 0.0f, false}, {1e9f, 10.0f, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE("saved " + std::to_string(r.saved));
    CarProfile profile = PlayerManager::DefaultProfile();
    profile.boostValue = r.saved;
    ASSERT_TRUE(DataManager::SaveData(profile, "P1", carName));
    LogCapture log;
    LoadGameplay();
    ASSERT_NE(Player(), nullptr);
    EXPECT_FLOAT_EQ(Player()->vehicleNitro->value, r.expected);
    EXPECT_EQ(CountFragment(log, "saved boost value"), r.logged ? 1 : 0);
  }
}

// Held by the left Shift or the nitro control at 0.9 or more (a touch control may fall short of 1), the
// tank drains by step × value × 0.0575 and the flames burn and roar; at 0.85 or let go it refills by 0.05 a
// second.
TEST_F(VehicleNitroTest, HeldItDrainsTheTankAndReleasedItRefillsAndTheGaugeFollows) {
  PlayerManager* car = StartGame();
  ASSERT_NE(car, nullptr);
  VehicleNitro& nitro = *car->vehicleNitro;
  Image& gauge = *CanvasManager::Instance()->filledNitroImage;
  struct Row {
    const char* how;
    bool shift;
    float axis;
    bool boosts;
  };
  const Row rows[] = {{"left Shift", true, 0.0f, true},
                      {"nitro control at 0.9", false, 0.9f, true},
                      {"nitro control at 0.85", false, 0.85f, false},
                      {"let go", false, 0.0f, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.how);
    nitro.nitroAmount = 0.5f;
    Input::SetKey(KeyCode::LeftShift, r.shift);
    Input::SetAxisSource("Nitro", Input::Source::Script, r.axis);
    const double seconds = Drive(0.5);
    const float expected = r.boosts ? 0.5f - static_cast<float>(seconds) * 10.0f * VehicleNitro::kDrainPerSecondPerValue
                                    : 0.5f + static_cast<float>(seconds) * VehicleNitro::kRefillPerSecond;
    EXPECT_NEAR(nitro.nitroAmount, expected, 1e-4f);
    EXPECT_FLOAT_EQ(gauge.fillAmount(), nitro.nitroAmount);
    EXPECT_EQ(Flaming(*car), r.boosts);
    EXPECT_EQ(car->particleManager->boostAudioSource->isPlaying(), r.boosts) << "the roar";
  }
  Input::SetAxisSource("Nitro", Input::Source::Script, 0.0f);

  // Held to the end: the tank runs dry in about 1.74 s and the flames go out; it never goes below 0.
  nitro.nitroAmount = 1.0f;
  Input::SetKey(KeyCode::LeftShift, true);
  Drive(1.6);
  EXPECT_TRUE(Flaming(*car));
  Drive(0.3);
  EXPECT_LE(nitro.nitroAmount, 0.0f);
  EXPECT_FALSE(Flaming(*car));
  EXPECT_FLOAT_EQ(gauge.fillAmount(), 0.0f) << "an overdrawn tank shows empty";
  Input::SetKey(KeyCode::LeftShift, false);
  Drive(1.0);
  EXPECT_NEAR(nitro.nitroAmount, 0.05f, 0.03f) << "refilling from empty";

  // A last drop (at most 0.01) still pushes and widens for its step, but lights no flames.
  VehicleCamera& camera = *GameManager::Instance()->vehicleCamera;
  camera.fieldOfView = 60.0f;
  nitro.nitroAmount = 0.005f;
  Input::SetKey(KeyCode::LeftShift, true);
  const float speedBefore = ForwardSpeed(*car);
  Drive(0.02);
  Input::SetKey(KeyCode::LeftShift, false);
  EXPECT_LT(nitro.nitroAmount, 0.005f);
  EXPECT_GT(camera.fieldOfView, 60.0f);
  EXPECT_GT(ForwardSpeed(*car), speedBefore + 0.1f);
  EXPECT_FALSE(Flaming(*car));

  nitro.nitroAmount = 0.8f;
  nitro.AddBoost(0.5f);
  EXPECT_FLOAT_EQ(nitro.nitroAmount, 1.0f);
}

// The chase camera widens by 20° a second while boosting, up to 80°, and narrows by 35° a second back to 60°.
TEST_F(VehicleNitroTest, TheCameraWidensWhileBoostingAndNarrowsBack) {
  PlayerManager* car = StartGame();
  ASSERT_NE(car, nullptr);
  VehicleCamera& camera = *GameManager::Instance()->vehicleCamera;
  camera.fieldOfView = 60.0f;
  Input::SetKey(KeyCode::LeftShift, true);
  double seconds = Drive(0.5);
  EXPECT_NEAR(camera.fieldOfView, 60.0f + 20.0f * seconds, 1e-3);
  camera.fieldOfView = 79.0f;
  Drive(0.2);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 80.0f) << "never past 80";
  Input::SetKey(KeyCode::LeftShift, false);
  seconds = Drive(0.2);
  EXPECT_NEAR(camera.fieldOfView, 80.0f - 35.0f * seconds, 1e-3);
  Drive(1.0);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 60.0f) << "never below 60";
}

// From a standstill with full throttle for a second, the boost leaves the car well ahead of the same start
// without it; during the countdown Shift does nothing at all.
TEST_F(VehicleNitroTest, ItPushesTheCarFasterThanWithoutAndNotBeforeTheStart) {
  StartRunManagers();
  LoadGameplay();
  PlayerManager* waiting = Player();
  ASSERT_NE(waiting, nullptr);
  Input::SetKey(KeyCode::LeftShift, true);
  Drive(1.0);
  EXPECT_FLOAT_EQ(waiting->vehicleNitro->nitroAmount, 1.0f) << "the countdown has not ended";
  EXPECT_LT(std::abs(ForwardSpeed(*waiting)), 0.5f);
  Input::SetKey(KeyCode::LeftShift, false);

  float speeds[2] = {0.0f, 0.0f};
  for (bool boost : {false, true}) {
    SCOPED_TRACE(boost ? "with nitro" : "without");
    LoadGameplay();
    ASSERT_TRUE(ChooseControlsAndStart());
    PlayerManager* car = Player();
    ASSERT_NE(car, nullptr);
    Drive(0.5);  // settled on its wheels
    Input::SetKey(KeyCode::W, true);
    Input::SetKey(KeyCode::LeftShift, boost);
    Drive(1.0);
    speeds[boost] = ForwardSpeed(*car);
    Input::SetKey(KeyCode::W, false);
    Input::SetKey(KeyCode::LeftShift, false);
  }
  EXPECT_GT(speeds[0], 1.0f) << "the throttle alone moves the car";
  EXPECT_GT(speeds[1], speeds[0] + 6.0f) << "about 10 m/s² more for a second";
}

}  // namespace
