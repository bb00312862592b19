// A car's tuning variants, wheels and paint set up for its role from its saved profile, on the real
// engine with real files: the player's and the garage's car show the profile, traffic the first variants
// in its own paint, police its template's; bad saves are logged and never shown.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "EngineTest.h"
#include "GameplayFixture.h"
#include "LogFragments.h"
#include "PhysicsFixtures.h"
#include "TempDataFolder.h"
#include "content/vehicles/VehicleNames.h"
#include "content/vehicles/VehicleTemplates.h"
#include "data/DataManager.h"
#include "platform/core/Layers.h"
#include "platform/core/Resources.h"
#include "platform/core/Template.h"
#include "platform/graphics/RenderSystem.h"
#include "platform/graphics/Renderer.h"
#include "platform/physics/MeshCollider.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/LaterFeature.h"
#include "vehicle/ColorText.h"
#include "vehicle/CustomizationManager.h"
#include "vehicle/PlayerManager.h"
#include "vehicle/TuningPartParent.h"
#include "vehicle/VehicleBodyPart.h"
#include "vehicle/WheelConfigurator.h"

namespace {

namespace N = VehicleNames;

constexpr Color kBlue(0, 0, 1, 1);
constexpr Color kRed(1, 0, 0, 1);

/// Indices of the active direct children of `holder`.
std::vector<int> Shown(const Transform& holder) {
  std::vector<int> shown;
  for (int i = 0; i < holder.childCount(); ++i)
    if (holder.GetChild(i)->gameObject()->activeSelf()) shown.push_back(i);
  return shown;
}

Transform& Find(GameObject* car, const char* name) {
  Transform* t = car->transform().FindDeep(name);
  EXPECT_NE(t, nullptr) << name;
  return *t;
}

/// The main colour the object is drawn with.
Color Drawn(const Transform& object) {
  auto* renderer = object.gameObject()->GetComponent<MeshRenderer>();
  EXPECT_NE(renderer, nullptr) << object.gameObject()->name();
  return renderer ? renderer->drawnMaterials().at(0)->color() : Color();
}

Color OwnPaint(const std::string& name, bool police = false) { return VehicleTemplates::Find(name, police)->paint->color(); }

class CustomizationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LaterFeature::ForgetLogged();
    fixtures::MakeFlatGround(200.0f);
  }
  GameObject* Spawn(const std::string& path, const std::string& name) {
    auto tmpl = Resources::Load(path);
    EXPECT_NE(tmpl, nullptr) << path;
    if (!tmpl) return nullptr;
    GameObject* car = Instantiate(*tmpl, {0, 0.05f, 0}, glm::quat(1, 0, 0, 0));
    car->SetName(name);
    return car;
  }
  /// A saved profile with the third hood in blue, the second spoiler, the third wheels and a red body.
  static CarProfile Tuned() {
    CarProfile p = PlayerManager::DefaultProfile();
    p.hoodPart.index = 2;
    p.hoodPart.color = "0,0,1,1";
    p.spoilerPart.index = 1;
    p.tirePart.index = 2;
    p.bodyPart.color = "1,0,0,1";
    return p;
  }
  TempDataFolder data;
};

TEST_F(CustomizationTest, EachRoleShowsItsVariantsWheelsAndPaint) {
  struct Row {
    VariantType role;
    const char* path;
    const char* name;
    int hood, spoiler, wheel;  // variants shown
    bool profilePaint;         // hood blue, body and doors red; else the car's own paint
    bool wheelColliders;
    const char* wheelLayer;
  };
  const Row rows[] = {
      {VariantType::Showroom, "Player/Vehicles/Sedan_Regent", "Sedan_Regent", 2, 1, 2, true, true, "BodyPlayer"},
      {VariantType::Player, "Player/Vehicles/Sedan_Regent", "Sedan_Regent", 2, 1, 2, true, false, "BodyPlayer"},
      {VariantType::Ai, "Player/Vehicles/Sedan_Regent", "Sedan_Regent", 0, 0, 0, false, false, "BodyAi"},
      // The police template shows its second hood here; the car keeps it.
      {VariantType::PoliceAi, "Player/Police/Police_Interceptor", "Police_Interceptor", 1, 0, 0, false, false,
       "BodyAi"},
  };
  DataManager::SaveData(Tuned(), "P1", "Sedan_Regent");
  DataManager::SaveData(Tuned(), "P1", "Police_Interceptor");
  for (const Row& r : rows) {
    SCOPED_TRACE(EnumToName(r.role));
    GameObject* car = Spawn(r.path, r.name);
    ASSERT_NE(car, nullptr);
    const bool police = r.role == VariantType::PoliceAi;
    Transform& hood = Find(car, N::kHoodParts);
    if (police) {
      hood.GetChild(0)->gameObject()->SetActive(false);
      hood.GetChild(1)->gameObject()->SetActive(true);
    }
    auto* pm = car->GetComponent<PlayerManager>();
    pm->Init(r.role);
    StepFrames(10);  // past the body's delayed repaint

    ASSERT_EQ(pm->customizationManager.get(), car->GetComponent<CustomizationManager>());
    EXPECT_EQ(pm->customizationManager->tuningParts.size(), 6u) << "five part slots and the body";
    EXPECT_EQ(pm->customizationManager->wheelsConfigs.size(), 4u);
    EXPECT_EQ(Shown(hood), std::vector<int>{r.hood});
    EXPECT_EQ(Shown(Find(car, N::kSpoilerParts)), std::vector<int>{r.spoiler});
    EXPECT_EQ(Shown(Find(car, N::kBumperFrontParts)), std::vector<int>{0});
    for (const char* wheelName : N::kWheels) {
      SCOPED_TRACE(wheelName);
      Transform& wheel = Find(car, wheelName);
      EXPECT_EQ(Shown(wheel), std::vector<int>{r.wheel}) << "exactly the chosen wheel is the active child";
      GameObject* shown = wheel.GetChild(r.wheel)->gameObject();
      EXPECT_EQ(shown->layer(), Layers::NameToLayer(r.wheelLayer));
      EXPECT_EQ(shown->GetComponent<MeshCollider>() != nullptr, r.wheelColliders);
      EXPECT_EQ(wheel.gameObject()->GetComponent<WheelConfigurator>()->currentWheelIndex, r.wheel);
    }
    const Color own = OwnPaint(r.name, police);
    const Color body = Drawn(Find(car, N::kBody));
    EXPECT_EQ(body, r.profilePaint ? kRed : own);
    EXPECT_EQ(Drawn(Find(car, N::kHood)), r.profilePaint ? kRed : own) << "the painted panels go with the body";
    EXPECT_EQ(Drawn(*hood.GetChild(r.hood)), r.profilePaint ? kBlue : OwnPaint(r.name, police));
    EXPECT_NE(Drawn(Find(car, N::kWindows)), kRed) << "glass is not car paint";
    EXPECT_EQ(OwnPaint(r.name, police), own) << "the model's shared paint never changes";
    Destroy(car);
    StepFrames(1);
  }
}

// What a save file may hold that the car cannot show: logged, never used, the rest of the car set up.
// Over every template, slot and wheel: a profile's index shows exactly that variant, and the hidden ones
// are switched off, out of the drawn list, so they cost nothing a frame. Variant 0 is what a car shows
// when it is built.
TEST_F(CustomizationTest, EachIndexShowsExactlyOneVariantAndTheHiddenOnesAreOff) {
  for (const auto& model : VehicleTemplates::Models()) {
    SCOPED_TRACE(model->spec.name);
    GameObject* car = Spawn(VehicleTemplates::PathOf(model->spec), model->spec.name);
    ASSERT_NE(car, nullptr);
    StepFrames(1);
    const size_t drawn = RenderSystem::Get().rendererCount();
    auto* customization = car->GetComponent<CustomizationManager>();
    customization->Init();
    ASSERT_EQ(customization->tuningParts.size(), 6u);
    ASSERT_EQ(customization->wheelsConfigs.size(), 4u);
    for (const Ref<TuningPartParent>& holder : customization->tuningParts) {
      SCOPED_TRACE(holder->gameObject()->name());
      if (holder->tuningPartType == TuningPart::bodyPart) continue;
      EXPECT_GE(holder->GetPartsCount(), 2);
      EXPECT_EQ(Shown(holder->transform()), std::vector<int>{0}) << "a new car shows its first variant";
      for (int i = 0; i < holder->GetPartsCount(); ++i) {
        EXPECT_TRUE(holder->EnablePartByIndex(i, ""));
        EXPECT_EQ(Shown(holder->transform()), std::vector<int>{i});
        for (int j = 0; j < holder->GetPartsCount(); ++j)
          EXPECT_EQ(holder->transform().GetChild(j)->gameObject()->activeInHierarchy(), i == j) << j;
      }
      holder->EnablePartByIndex(0, "");
    }
    for (const Ref<WheelConfigurator>& wheel : customization->wheelsConfigs) {
      EXPECT_GE(wheel->GetWheelsCount(), 3);
      for (int i = 0; i < wheel->GetWheelsCount(); ++i) {
        wheel->EnableWheelByIndex(i);
        EXPECT_EQ(Shown(wheel->transform()), std::vector<int>{i});
      }
      wheel->EnableWheelByIndex(0);
    }
    EXPECT_EQ(RenderSystem::Get().rendererCount(), drawn) << "one variant drawn a slot, whichever it is";
    size_t renderers = 0, shown = 0;
    for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true)) {
      ++renderers;
      shown += r->gameObject()->activeInHierarchy();
    }
    EXPECT_LT(shown, renderers) << "the hidden variants have renderers, switched off";
    Destroy(car);
    StepFrames(1);
  }
}

TEST_F(CustomizationTest, BadSavesAreLoggedAndNeverShown) {
  struct Row {
    const char* label;
    int hoodIndex, tireIndex;
    const char* hoodColor;
    const char* bodyColor;
    std::vector<int> hoodShown;
    int wheelShown;
    bool hoodBlue, bodyRed;
    const char* logged;  // fragment of the error line
  };
  const Row rows[] = {
      {"hood beyond its four variants", 4, 1, "0,0,1,1", "1,0,0,1", {}, 1, false, true, "has no variant 4"},
      {"negative hood", -1, 1, "0,0,1,1", "1,0,0,1", {}, 1, false, true, "has no variant -1"},
      {"wheels beyond their variants", 1, 3, "0,0,1,1", "1,0,0,1", {1}, 0, true, true, "has no wheel 3"},
      {"negative wheels", 1, -2, "0,0,1,1", "1,0,0,1", {1}, 0, true, true, "has no wheel -2"},
      {"hood colour with three numbers", 1, 1, "0,0,1", "1,0,0,1", {1}, 1, false, true, "fewer than four numbers"},
      {"hood colour not a number", 1, 1, "0,0,blue,1", "1,0,0,1", {1}, 1, false, true, "\"blue\" is not a number"},
      {"body colour with a decimal comma", 1, 1, "0,0,1,1", "1;0,5;0;1", {1}, 1, true, false, "is not a number"},
      {"body colour empty", 1, 1, "0,0,1,1", "", {1}, 1, true, false, "an empty number"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    CarProfile saved = PlayerManager::DefaultProfile();
    saved.hoodPart.index = r.hoodIndex;
    saved.hoodPart.color = r.hoodColor;
    saved.tirePart.index = r.tireIndex;
    saved.bodyPart.color = r.bodyColor;
    DataManager::SaveData(saved, "P1", "Sedan_Regent");
    GameObject* car = Spawn("Player/Vehicles/Sedan_Regent", "Sedan_Regent");
    LogCapture log;
    car->GetComponent<PlayerManager>()->Init(VariantType::Player);
    StepFrames(10);
    EXPECT_TRUE(log.ContainsFragment(r.logged));
    Transform& hood = Find(car, N::kHoodParts);
    EXPECT_EQ(Shown(hood), r.hoodShown);
    for (const char* wheelName : N::kWheels) EXPECT_EQ(Shown(Find(car, wheelName)), std::vector<int>{r.wheelShown});
    if (!r.hoodShown.empty()) {
      EXPECT_EQ(Drawn(*hood.GetChild(r.hoodShown[0])) == kBlue, r.hoodBlue);
    }
    EXPECT_EQ(Drawn(Find(car, N::kBody)), r.bodyRed ? kRed : OwnPaint("Sedan_Regent"));
    Destroy(car);
    StepFrames(1);
  }
}

TEST_F(CustomizationTest, ColourTextsAreFourNumbersWithAPoint) {
  struct Row {
    const char* text;
    std::optional<Color> color;
  };
  const Row rows[] = {
      {"0.25,0.5,0.75,1", Color(0.25f, 0.5f, 0.75f, 1.0f)},
      {" 0.2, 0.4 ,0.6 ,1", Color(0.2f, 0.4f, 0.6f, 1.0f)},
      {"1,0,0,1,0.3", Color(1, 0, 0, 1)},  // pieces after the fourth are not read
      {"1.5,-2,0,1", Color(1, 0, 0, 1)},   // channels are clamped to 0..1
      {"1,0,0", std::nullopt},
      {"1,0,0,", std::nullopt},
      {"1,0,0,1x", std::nullopt},
      {"nan,0,0,1", std::nullopt},
      {"Default", std::nullopt},  // the car's own paint is not a colour to parse
      {"", std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const ColorText::Parsed parsed = ColorText::Parse(r.text);
    EXPECT_EQ(parsed.color, r.color);
    EXPECT_EQ(parsed.error.empty(), r.color.has_value());
    if (!parsed.color) {
      EXPECT_NE(parsed.error.find(r.text), std::string::npos) << "the message names the text";
    }
  }
}

// Painted and then set back to "Default", the body, its panels and a part show the car's own paint again;
// a second car of the same model never takes the first one's paint.
TEST_F(CustomizationTest, DefaultGivesBackTheCarsOwnPaint) {
  CarProfile saved = Tuned();
  DataManager::SaveData(saved, "P1", "Sedan_Regent");
  GameObject* car = Spawn("Player/Vehicles/Sedan_Regent", "Sedan_Regent");
  GameObject* other = Spawn("Player/Vehicles/Sedan_Regent", "Parked");
  auto* pm = car->GetComponent<PlayerManager>();
  pm->Init(VariantType::Player);
  StepFrames(2);
  const Color own = OwnPaint("Sedan_Regent");
  Transform& body = Find(car, N::kBody);
  ASSERT_EQ(Drawn(body), kRed);
  EXPECT_EQ(Drawn(Find(other, N::kBody)), own);
  EXPECT_EQ(Drawn(Find(other, N::kDoorLeft)), own);

  pm->profile.bodyPart.color = "Default";
  EXPECT_TRUE(body.gameObject()->GetComponent<VehicleBodyPart>()->ColorBody());
  EXPECT_EQ(Drawn(body), own);
  EXPECT_EQ(Drawn(Find(car, N::kDoorLeft)), own);
  TuningPartParent* hood = pm->customizationManager->GetTuningPartByType(TuningPart::hoodPart);
  ASSERT_NE(hood, nullptr);
  EXPECT_EQ(Drawn(hood->GetEnabledPart()->transform()), kBlue);
  EXPECT_TRUE(hood->EnablePartByIndex(2, "Default"));
  const auto* vents = hood->GetEnabledPart()->GetComponent<MeshRenderer>();
  EXPECT_EQ(Drawn(hood->GetEnabledPart()->transform()), vents->sharedMaterial()->color()) << "the vents' own colour";
  EXPECT_EQ(hood->GetEnabledPart(), Find(car, N::kHoodParts).GetChild(2)->gameObject());

  // A "Default" on a car never painted makes no copies of its materials.
  pm->profile.bodyPart.color = "Default";
  EXPECT_TRUE(Find(other, N::kBody).gameObject()->GetComponent<VehicleBodyPart>()->ColorBody());
  EXPECT_FALSE(Find(other, N::kBody).gameObject()->GetComponent<MeshRenderer>()->hasInstances());
  EXPECT_EQ(pm->customizationManager->GetTuningPartByType(TuningPart::tirePart), nullptr) << "wheels have their own";
}

// In a game the player's car takes its paint from the chosen vehicle's profile, and the chase camera moves
// back and up for a big car once, however often the customisation is set up again.
class CustomizationGameplayTest : public GameplayFixture {};

TEST_F(CustomizationGameplayTest, PlayersCarInAGameShowsItsProfileAndMovesTheCameraOnce) {
  constexpr int kTruckBox = 24;
  CarProfile saved = PlayerManager::DefaultProfile();
  saved.roofPart.index = 2;
  saved.tirePart.index = 1;
  saved.bodyPart.color = "0.1,0.8,0.2,1";
  DataManager::SaveData(saved, "P1", "Truck_Box");
  StartRunManagers(GameMode::FreeRoam, kTruckBox);
  const GameplayObjects game = LoadGameplay();
  ASSERT_NE(game.session, nullptr);
  PlayerManager* player = game.session->player.get();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->gameObject()->name(), "Truck_Box");
  GameObject* car = player->gameObject();
  EXPECT_EQ(Shown(Find(car, N::kRoofParts)), std::vector<int>{2});
  EXPECT_EQ(Shown(Find(car, N::kWheels[0])), std::vector<int>{1});
  EXPECT_EQ(Drawn(Find(car, N::kBody)), Color(0.1f, 0.8f, 0.2f, 1.0f));

  CustomizationManager* custom = player->customizationManager.get();
  EXPECT_GT(custom->addToDistance, 1.0f) << "a box truck is longer than a sedan";
  EXPECT_TRUE(custom->calculatedNewValues);
  const auto defaults = GameplaySetupOptions::DefaultCameraSettings();
  for (int again = 0; again < 2; ++again) {
    ASSERT_EQ(game.game->cameraSettings.size(), defaults.size());
    for (size_t i = 0; i < defaults.size(); ++i) {
      EXPECT_FLOAT_EQ(game.game->cameraSettings[i].distance, defaults[i].distance + custom->addToDistance);
      EXPECT_FLOAT_EQ(game.game->cameraSettings[i].height, defaults[i].height + custom->addToHeight);
    }
    custom->Init();
  }
}

}  // namespace
