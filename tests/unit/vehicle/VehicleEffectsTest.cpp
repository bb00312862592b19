// A car's visible and audible extras from its template on the real engine: brake lights by pedal and role,
// sparks where it is hit, smoke from its damage threshold and fire at its maximum, and the police car's
// light bar and siren.
#include <gtest/gtest.h>

#include <optional>

#include "ai/VehicleChaseInput.h"
#include "EngineTest.h"
#include "PhysicsFixtures.h"
#include "TempDataFolder.h"
#include "content/vehicles/VehicleNames.h"
#include "data/RecordFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleStandardInput.h"
#include "session/GameplaySetup.h"
#include "session/GlobalReferences.h"
#include "session/LaterFeature.h"
#include "vehicle/BlueLightFlicker.h"
#include "vehicle/DamageManager.h"
#include "vehicle/ParticleManager.h"
#include "ai/VehicleBotInput.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/PoliceEffects.h"
#include "vehicle/RedLightFlicker.h"

namespace {

namespace N = VehicleNames;
constexpr const char* kSedan = "Player/Vehicles/Sedan_Regent";
constexpr const char* kPolice = "Player/Police/Police_Cruiser";

class CarEffectsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LaterFeature::ForgetLogged();
    fixtures::MakeFlatGround(200.0f);
    refs = GameObject::Create("GlobalReferences")->AddComponent<GlobalReferences>();
    FillGlobalReferences(*refs);
  }
  /// A car from `path`, switched into `role` (left inert without one), its first frames run.
  PlayerManager* Car(const char* path, std::optional<VariantType> role, glm::vec3 at = {0, 0.05f, 0}) {
    GameObject* car = Instantiate(*Resources::Load(path), at, glm::quat(1, 0, 0, 0));
    auto* pm = car->GetComponent<PlayerManager>();
    if (role) pm->Init(*role);
    // The session switches the player's standard input off until the game starts, and a traffic car's
    // driver is stopped here: the pedals are the test's.
    if (auto* input = car->GetComponent<VehicleStandardInput>()) input->SetEnabled(false);
    if (pm->vehicleBotInput) pm->vehicleBotInput->SetEnabled(false);
    StepFrames(2);
    return pm;
  }
  static void Remove(PlayerManager* car) { Destroy(car->gameObject()); }
  /// Whether each tail light of the car glows (its own material instance has the emission keyword and red).
  static std::vector<bool> TailLightsLit(const PlayerManager& car) {
    std::vector<bool> lit;
    for (const char* name : {N::kTailLightLeft, N::kTailLightRight}) {
      auto* renderer = car.transform().FindDeep(name)->gameObject()->GetComponent<MeshRenderer>();
      const auto& m = renderer->drawnMaterials().at(0);
      lit.push_back(m->IsKeywordEnabled("_EMISSION") && m->GetColor("_EmissionColor") == Color(1, 0, 0, 1));
    }
    return lit;
  }
  static ParticleSystem& Smoke(const PlayerManager& car) { return *car.particleManager->smokeParticles.at(0); }
  static ParticleSystem& Fire(const PlayerManager& car) { return *car.particleManager->fireParticles.at(0); }

  TempDataFolder data;
  GlobalReferences* refs = nullptr;
};

// Brake or handbrake past half lights both tail lights in every role, the garage's turntable car included;
// an inert car (parked scenery) stays dark, and no other car's lights change with it.
TEST_F(CarEffectsTest, BrakeLightsGlowWithTheBrakeInEveryRole) {
  PlayerManager* bystander = Car(kSedan, VariantType::Ai, {10.0f, 0.05f, 0.0f});
  struct Row {
    std::optional<VariantType> role;
    float brake, handbrake;
    bool lit;
  };
  const Row rows[] = {{VariantType::Showroom, 0.51f, 0.0f, true}, {VariantType::Showroom, 0.5f, 0.0f, false},
                      {VariantType::Player, 0.0f, 0.6f, true},    {VariantType::Player, 0.0f, 0.5f, false},
                      {VariantType::Ai, 1.0f, 0.0f, true},        {VariantType::PoliceAi, 0.51f, 0.0f, true},
                      {VariantType::PoliceAi, 0.0f, 0.0f, false}, {std::nullopt, 1.0f, 1.0f, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE((r.role ? std::string(EnumToName(*r.role)) : std::string("inert")) + " brake " +
                 std::to_string(r.brake) + " handbrake " + std::to_string(r.handbrake));
    PlayerManager* car = Car(r.role == VariantType::PoliceAi ? kPolice : kSedan, r.role);
    // The chase driver holds a police car without a target on its brakes; here the pedals are the test's.
    if (car->vehicleChaseInput) car->vehicleChaseInput->SetEnabled(false);
    auto* controller = car->GetComponent<VehicleController>();  // an inert car has not gathered its parts
    controller->brakeInput = r.brake;
    controller->handbrakeInput = r.handbrake;
    StepFrames(1);
    EXPECT_EQ(TailLightsLit(*car), std::vector<bool>(2, r.lit));
    EXPECT_EQ(TailLightsLit(*bystander), std::vector<bool>(2, false));
    controller->brakeInput = controller->handbrakeInput = 0.0f;
    StepFrames(1);
    EXPECT_EQ(TailLightsLit(*car), std::vector<bool>(2, false)) << "released";
    Remove(car);
    StepFrames(1);
  }
}

// An impact moves the sparks to its world point, turns them along the point's direction and plays them.
TEST_F(CarEffectsTest, SparksFlyFromTheImpactPoint) {
  struct Row {
    VariantType role;
    glm::vec3 local;
  };
  const Row rows[] = {{VariantType::Player, {0.0f, 0.5f, 2.2f}}, {VariantType::Ai, {-0.9f, 0.6f, 0.3f}},
                      {VariantType::PoliceAi, {0.4f, 0.4f, -2.3f}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(EnumToName(r.role));
    PlayerManager* car = Car(r.role == VariantType::PoliceAi ? kPolice : kSedan, r.role, {5.0f, 0.05f, 8.0f});
    ParticleSystem& sparks = *car->particleManager->sparksPS;
    EXPECT_FALSE(sparks.isEmitting());
    VehicleImpact impact;
    impact.localPosition = r.local;
    impact.position = car->transform().TransformPoint(r.local);
    impact.localVelocity = {0.0f, 0.0f, 6.0f};
    car->driveController->onImpact.Invoke(impact);
    EXPECT_LT(glm::distance(sparks.transform().position(), impact.position), 1e-4f);
    EXPECT_GT(glm::dot(sparks.transform().forward(), glm::normalize(impact.position)), 0.999f);
    EXPECT_TRUE(sparks.isPlaying());
    StepFrames(1);
    EXPECT_GT(sparks.particleCount(), 0);
    Remove(car);
    StepFrames(1);
  }
}

// Smoke from the threshold (half the capacity) up, none below; a repair below it puts the smoke out only
// once the body has mended, 2 s later. Traffic smokes from 175 of 350, the player's Regent from half of
// its template's capacity, police from 500 of 1000.
TEST_F(CarEffectsTest, SmokeRisesFromTheThresholdAndStopsAfterARepairBelowIt) {
  for (VariantType role : {VariantType::Ai, VariantType::Player, VariantType::PoliceAi}) {
    SCOPED_TRACE(EnumToName(role));
    PlayerManager* car = Car(role == VariantType::PoliceAi ? kPolice : kSedan, role);
    DamageManager& damage = *car->damageManager;
    const int threshold = damage.damageWhenSmokeStarts;
    ASSERT_GT(threshold, 0);
    EXPECT_FALSE(Smoke(*car).isEmitting()) << "a new car does not smoke";
    damage.AddDamage(threshold - 1);
    EXPECT_FALSE(Smoke(*car).isEmitting()) << "just below";
    damage.AddDamage(1);
    EXPECT_TRUE(Smoke(*car).isEmitting()) << "at the threshold";
    StepFrames(10);
    EXPECT_GT(Smoke(*car).particleCount(), 0);
    damage.Repair(50.0f, false);
    EXPECT_TRUE(Smoke(*car).isEmitting()) << "still smoking while the body mends";
    StepSeconds(2.2);
    EXPECT_FALSE(Smoke(*car).isEmitting()) << "repaired below the threshold";
    EXPECT_FALSE(Fire(*car).isEmitting());
    Remove(car);
    StepFrames(1);
  }
}

// At the maximum the wreck burns, and it keeps burning on further hits.
TEST_F(CarEffectsTest, AWreckBurnsFromItsMaximumDamage) {
  for (VariantType role : {VariantType::Ai, VariantType::Player, VariantType::PoliceAi}) {
    SCOPED_TRACE(EnumToName(role));
    PlayerManager* car = Car(role == VariantType::PoliceAi ? kPolice : kSedan, role);
    DamageManager& damage = *car->damageManager;
    damage.AddDamage(static_cast<int>(damage.maxDamage) - 1);
    EXPECT_FALSE(Fire(*car).isEmitting()) << "one short of the maximum";
    damage.AddDamage(1);
    EXPECT_TRUE(Fire(*car).isEmitting());
    EXPECT_TRUE(Smoke(*car).isEmitting());
    StepFrames(10);
    EXPECT_GT(Fire(*car).particleCount(), 0);
    damage.AddDamage(9);
    EXPECT_TRUE(Fire(*car).isEmitting());
    Remove(car);
    StepFrames(1);
  }
}

// Only a police car driving as police flashes its light bar and sounds a siren: from 1 s after its role
// the red and blue lamps take turns every 0.2 s. Inert, or driven by the player, it stays dark and quiet;
// other cars have no light bar.
TEST_F(CarEffectsTest, OnlyPoliceCarsInTheirRoleFlashAndSoundTheSiren) {
  struct Row {
    const char* path;
    std::optional<VariantType> role;
    bool flashes;
  };
  const Row rows[] = {{kPolice, VariantType::PoliceAi, true},
                      {kPolice, std::nullopt, false},
                      {kPolice, VariantType::Player, false},
                      {kPolice, VariantType::Showroom, false},
                      {kSedan, VariantType::Ai, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.path) + (r.role ? std::string(" as ") + EnumToName(*r.role) : " inert"));
    PlayerManager* car = Car(r.path, r.role);
    auto* police = car->GetComponentInChildren<PoliceEffects>();
    if (r.path == kSedan) {
      EXPECT_EQ(police, nullptr);
      Remove(car);
      StepFrames(1);
      continue;
    }
    ASSERT_NE(police, nullptr);
    Light& red = *police->redLight;
    Light& blue = *police->blueLight;
    AudioSource& siren = *police->audioSource;
    EXPECT_EQ(siren.isPlaying(), r.flashes);
    if (r.flashes) {
      EXPECT_TRUE(siren.loop);
      EXPECT_NE(std::find(refs->policeClips.begin(), refs->policeClips.end(), siren.clip), refs->policeClips.end());
    }
    StepSeconds(0.9);
    EXPECT_FALSE(red.enabled() || blue.enabled()) << "dark for the first second";
    StepSeconds(0.2);
    std::vector<bool> redStates, blueStates;
    for (int i = 0; i < 4; ++i) {
      redStates.push_back(red.enabled());
      blueStates.push_back(blue.enabled());
      StepSeconds(0.2);
    }
    if (r.flashes) {
      for (int i = 0; i < 4; ++i) EXPECT_NE(redStates[i], blueStates[i]) << "one lamp at a time, change " << i;
      for (int i = 1; i < 4; ++i) EXPECT_NE(redStates[i], redStates[i - 1]) << "they take turns, change " << i;
    } else {
      EXPECT_EQ(redStates, std::vector<bool>(4, false));
      EXPECT_EQ(blueStates, std::vector<bool>(4, false));
    }
    Remove(car);
    StepFrames(1);
  }
}

// A flicker light takes a random intensity in 0..3 every 0.1 s and removes itself after 5 s, the light
// keeping its last intensity.
TEST_F(CarEffectsTest, AFlickerLightFlickersForFiveSeconds) {
  GameObject* lamp = GameObject::Create("Lamp");
  auto* light = lamp->AddComponent<Light>();
  light->intensity = 7.0f;
  Ref<BlueLightFlicker> flicker(lamp->AddComponent<BlueLightFlicker>());
  std::vector<float> seen;
  StepSeconds(0.05);  // between the draws, which come every 0.1 s from 0.1 s
  for (int i = 0; i < 20; ++i) {
    StepSeconds(0.1);
    seen.push_back(light->intensity);
  }
  for (float v : seen) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 3.0f);
  }
  EXPECT_GT(*std::max_element(seen.begin(), seen.end()) - *std::min_element(seen.begin(), seen.end()), 0.5f);
  StepSeconds(3.1);
  EXPECT_FALSE(flicker) << "gone after 5 s";
  const float last = light->intensity;
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(light->intensity, last);
}

// On the police car's light bar the blue lamp flickers through the car's first 5 s and then keeps its
// last intensity; the red lamp keeps its own until asked, then takes one from 0 to 3. Other cars have
// neither.
TEST_F(CarEffectsTest, ThePoliceLightBarsLampsFlicker) {
  PlayerManager* sedan = Car(kSedan, VariantType::Ai);
  EXPECT_EQ(sedan->GetComponentInChildren<BlueLightFlicker>(true), nullptr);
  EXPECT_EQ(sedan->GetComponentInChildren<RedLightFlicker>(true), nullptr);
  Remove(sedan);

  PlayerManager* car = Car(kPolice, VariantType::PoliceAi);
  auto* police = car->GetComponentInChildren<PoliceEffects>();
  ASSERT_NE(police, nullptr);
  Light& blue = *police->blueLight;
  Light& red = *police->redLight;
  Ref<BlueLightFlicker> flicker(blue.GetComponent<BlueLightFlicker>());
  auto* redFlicker = red.GetComponent<RedLightFlicker>();
  ASSERT_TRUE(flicker);
  ASSERT_NE(redFlicker, nullptr);
  const float redIntensity = red.intensity;
  std::vector<float> seen;
  StepSeconds(0.05);
  for (int i = 0; i < 40; ++i) {
    StepSeconds(0.1);
    seen.push_back(blue.intensity);
    EXPECT_FLOAT_EQ(red.intensity, redIntensity) << "the red lamp waits to be asked";
  }
  for (float v : seen) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 3.0f);
  }
  EXPECT_GT(*std::max_element(seen.begin(), seen.end()) - *std::min_element(seen.begin(), seen.end()), 0.5f);
  StepSeconds(1.2);
  EXPECT_FALSE(flicker) << "the blue flicker ends after 5 s";
  const float last = blue.intensity;
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(blue.intensity, last);
  redFlicker->ChangeIntensity();
  EXPECT_GE(red.intensity, 0.0f);
  EXPECT_LE(red.intensity, 3.0f);
  EXPECT_NE(red.intensity, redIntensity);
}

}  // namespace
