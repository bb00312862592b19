// The minimap in the small gameplay scene: markers registered and styled by kind and gone with their
// objects, the overhead camera following and turning with the car, the markers' layer, the workshop
// markers each mode sets up, and the run report's section.
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "PhysicsFixtures.h"
#include "data/RecordFields.h"
#include "hud/CanvasManager.h"
#include "minimap/Blip.h"
#include "minimap/Minimap.h"
#include "minimap/MinimapReport.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/RunStats.h"
#include "platform/core/SceneManager.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Texture.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GlobalReferences.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

// `game` and `minimap` are filled by StartGame. A test that must look at the scene before the
// controls are chosen, or that builds its own scene, skips StartGame and does the loading itself.
class MinimapTest : public GameplayFixture {
 protected:
  /// A game in FreeRoam with the controls chosen: the minimap shows and follows the player's car.
  void StartGame(GameMode mode = GameMode::FreeRoam) {
    // The mode goes in before the scene loads, and the minimap is looked up only after the load
    // and the start, so the pointer belongs to the scene under test.
    StartRunManagers(mode);
    game = LoadGameplay();
    ASSERT_TRUE(ChooseControlsAndStart());
    minimap = Minimap::Instance();
    ASSERT_TRUE(minimap);
  }

  // Makes a bare object with nothing but a name and a place. A marker's kind therefore comes only
  // from the BlipType given at registration, not from what the object is.
  GameObject* Marked(const std::string& name, glm::vec3 position) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(position);
    return go;
  }

  // One distance over all four channels, alpha included. A single channel off by 0.015 passes,
  // while two channels off by 0.015 each give about 0.021 and fail.
  static bool Near(glm::vec4 a, Color b) { return glm::distance(a, b.vec4()) < 0.02f; }

  GameplayObjects game;
  Minimap* minimap = nullptr;
};

TEST_F(MinimapTest, EveryKindIsRegisteredStyledAndRemovedWithItsObject) {
  StartGame();
  GlobalReferences* refs = GlobalReferences::Instance();
  ASSERT_TRUE(refs);
  // A row with a null sprite only proves that the marker did not take the workshop picture. Rows
  // with `checkColour` false leave `colour` empty, and it is not compared.
  struct Case {
    BlipType type;
    std::shared_ptr<Sprite> sprite;  // null: the template's
    Color colour;                    // after every tween has ended
    bool checkColour;
    glm::vec2 size;                  // of the picture, after every tween
  };
  const glm::vec2 kSettled{150, 150};
  // PoliceCar must stay the first row: the check of `policeCar` after the loop reads index 0.
  // Workshop must appear once, since its count is compared with 1.
  const Case cases[] = {
      {BlipType::PoliceCar, nullptr, {}, false, kSettled},
      {BlipType::Workshop, refs->workShopSprite, {0, 1, 0, 1}, true, kSettled},
      {BlipType::StarPickup, refs->starSprite, {1, 0.92f, 0.016f, 1}, true, kSettled},
      {BlipType::HealthPickup, refs->healthSprite, {0, 1, 0, 1}, true, kSettled},
      {BlipType::Checkpoint, nullptr, {1, 0, 1, 1}, true, kSettled},
      {BlipType::Player, nullptr, {}, false, kSettled},
      {BlipType::DeliveryPackage, refs->packageSprite, Color::White(), true, kSettled},
      {BlipType::DeliveryLocation, refs->deliveryLocationSprite, refs->orangeColor, true, kSettled},
      {BlipType::Target, nullptr, {1, 0, 0, 1}, true, kSettled},
      {BlipType::TrafficCar, nullptr, Color::White(), true, kSettled},
  };
  const glm::vec3 car = game.session->player->transform().position();
  // Refs rather than raw pointers, because the last loop destroys the objects and then asks
  // whether each marker is gone. A Ref tests false once its target is destroyed.
  std::vector<Ref<GameObject>> objects;
  std::vector<Ref<Blip>> blips;
  for (const Case& c : cases) {
    // `objects` grows at the end of each pass, so its size is the row's index here: the objects
    // stand 5 units apart, at x offsets 0, 5, 10 up to 45, and all 20 along +z from the car.
    GameObject* g = Marked(EnumToName(c.type), car + glm::vec3(5.0f * static_cast<float>(objects.size()), 0, 20));
    Blip* blip = minimap->RegisterNewMiniMapBlip(g, c.type);
    ASSERT_TRUE(blip);
    objects.emplace_back(g);
    blips.emplace_back(blip);
  }
  // An exact count, so it also proves that this FreeRoam scene brought no markers of its own.
  EXPECT_EQ(minimap->blips.size(), std::size(cases));
  StepSeconds(3.0);  // the longest tween (grow in 2 s, settle in 1 s) has ended
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(EnumToName(c.type));
    Blip& blip = *blips[i];
    EXPECT_EQ(blip.activeBlipType, c.type);
    EXPECT_EQ(blip.connectedObject.get(), objects[i].get());
    EXPECT_EQ(blip.transform().parent(), &minimap->transform()) << "a child of the panel";
    EXPECT_EQ(blip.gameObject()->layer(), Layers::NameToLayer("Minimap"));
    ASSERT_TRUE(blip.image);
    if (c.sprite) {
      EXPECT_EQ(blip.image->sprite, c.sprite);
    } else {
      EXPECT_NE(blip.image->sprite, refs->workShopSprite);
    }
    if (c.checkColour) {
      EXPECT_TRUE(Near(blip.image->color.vec4(), c.colour));
    }
    EXPECT_NEAR(blip.image->GetComponent<RectTransform>()->sizeDelta.x, c.size.x, 0.5f);
    // The zoom sits in the marker's own scale, while the tweens change the size of the picture
    // inside it, so the settled 150 is checked apart from the zoom.
    EXPECT_EQ(blip.transform().localScale(), glm::vec3(minimap->ZoomLevel, minimap->ZoomLevel, 1.0f));
  }
  EXPECT_EQ(blips[0]->policeCar.get(), objects[0].get());
  EXPECT_EQ(minimap->CountBlips(BlipType::Workshop), 1);

  // Each object gone takes its marker along in the next frames; the others stay.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(EnumToName(cases[i].type));
    // Only the object is destroyed, never the marker directly. The map has to notice the loss
    // itself, which is why frames are stepped before the checks.
    Destroy(objects[i].get());
    StepFrames(3);
    EXPECT_FALSE(blips[i]) << "the marker is destroyed";
    // With ten rows, 9 markers are left after the first pass (10 - 0 - 1) and none after the last
    // (10 - 9 - 1).
    EXPECT_EQ(minimap->blips.size(), std::size(cases) - i - 1);
  }
}

TEST_F(MinimapTest, AGrowingMarkerIsBigWhileItDrawsTheEye) {
  StartGame();
  GameObject* g = Marked("Checkpoint", game.session->player->transform().position());
  Blip* blip = minimap->RegisterNewMiniMapBlip(g, BlipType::Checkpoint);
  ASSERT_TRUE(blip);
  auto* rect = blip->image->GetComponent<RectTransform>();
  float largest = 0.0f;
  // The condition never holds on purpose: StepUntil serves as a loop that samples the width at
  // each step, and its result is ignored. All 150 steps run, so the tween has also settled for the
  // checks below.
  StepUntil([&] {
    largest = std::max(largest, rect->sizeDelta.x);
    return false;
  }, 150);  // 2.5 s of real time, more at the game's speed
  // The peak is seen only at whole steps and may fall between two of them, hence a wider tolerance
  // than for the settled size.
  EXPECT_NEAR(largest, 250.0f, 3.0f);
  EXPECT_NEAR(rect->sizeDelta.x, 150.0f, 0.5f);
  EXPECT_NEAR(rect->sizeDelta.y, 150.0f, 0.5f);
}

TEST_F(MinimapTest, APoliceMarkerShowsExactlyWhileItsCarIsOn) {
  StartGame();
  GameObject* police = Marked("Police", game.session->player->transform().position() + glm::vec3(0, 0, 30));
  Blip* blip = minimap->RegisterNewMiniMapBlip(police, BlipType::PoliceCar);
  ASSERT_TRUE(blip);
  StepFrames(2);
  EXPECT_TRUE(blip->image->enabled());
  // Switching the car off, unlike destroying it, must keep the marker alive: the same `blip` is
  // read again afterwards, and only its image goes off and on.
  police->SetActive(false);
  StepFrames(2);
  EXPECT_FALSE(blip->image->enabled());
  police->SetActive(true);
  StepFrames(2);
  EXPECT_TRUE(blip->image->enabled());
}

TEST_F(MinimapTest, MarkersLieWhereTheCarSeesThemAndFarOnesKeepToTheRim) {
  StartGame();
  PlayerManager& car = *game.session->player;
  // Heading along +x: its right is -z.
  // Held where it is put (the map is under test here, not how the car settles on its wheels).
  car.rigidBody->SetKinematic(true);
  car.transform().SetRotation(Math::Euler(0, 90, 0));
  StepFrames(1);
  // Ten map units for each world unit, which gives the expected values below: 10 ahead becomes y =
  // 100, 10 to the right becomes x = 100, and the last row's height of 5 adds nothing to its 50.
  minimap->ZoomLevel = 10.0f;
  const glm::vec3 p = car.transform().position();
  struct Case {
    glm::vec3 offset;
    glm::vec2 expected;
  };
  const Case cases[] = {{{10, 0, 0}, {0, 100}}, {{0, 0, -10}, {100, 0}}, {{0, 5, -5}, {50, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset.x * 100 + c.offset.z);
    const glm::vec2 m = minimap->WorldToMapPosition(p + c.offset);
    EXPECT_NEAR(m.x, c.expected.x, 0.05f);
    EXPECT_NEAR(m.y, c.expected.y, 0.05f);
  }
  GameObject* ahead = Marked("Traffic", p + glm::vec3(10, 0, 0));
  Blip* blip = minimap->RegisterNewMiniMapBlip(ahead, BlipType::TrafficCar);
  // Set again right before the step, so the marker is placed with the car heading along +x.
  car.transform().SetRotation(Math::Euler(0, 90, 0));
  StepFrames(1);
  const glm::vec3 local = blip->transform().localPosition();
  EXPECT_NEAR(local.x, 0.0f, 1.0f);
  EXPECT_NEAR(local.y, 100.0f, 3.0f);  // the car may roll a little in a frame

  // Points within the rim come back unchanged. {300, 400} is 500 long and is shortened to 100
  // along its own direction, giving {60, 80}; the row with both signs negative mirrors it.
  const struct {
    glm::vec2 in, out;
  } inside[] = {{{50, 50}, {50, 50}},   {{300, 400}, {60, 80}},         {{-300, -400}, {-60, -80}},
                {{-300, 400}, {-60, 98.89f}}, {{300, -400}, {96.62f, -80}}};
  for (const auto& c : inside) {
    SCOPED_TRACE(c.in.x + c.in.y / 1000);
    const glm::vec2 m = Minimap::MoveInside(c.in);
    EXPECT_NEAR(m.x, c.out.x, 0.01f);
    EXPECT_NEAR(m.y, c.out.y, 0.01f);
  }
}

TEST_F(MinimapTest, TheMapCameraFollowsAndTurnsWithTheCarAndDrawsOnlyWhileTheMapShows) {
  // StartGame is not used here, because the hidden state must be checked between the load and the
  // choice of controls.
  StartRunManagers();
  game = LoadGameplay();
  minimap = Minimap::Instance();
  ASSERT_TRUE(minimap && minimap->mapCamera);
  Camera& cam = *minimap->mapCamera;
  EXPECT_FALSE(minimap->gameObject()->activeInHierarchy()) << "hidden until the controls are chosen";
  EXPECT_FALSE(cam.enabled());
  ASSERT_TRUE(ChooseControlsAndStart());
  EXPECT_TRUE(minimap->gameObject()->activeInHierarchy());
  EXPECT_TRUE(cam.enabled());
  EXPECT_EQ(game.hud->minimapObject.get(), minimap->gameObject());

  PlayerManager& car = *game.session->player;
  for (float yaw : {0.0f, 90.0f, 215.0f, -60.0f}) {
    SCOPED_TRACE(yaw);
    car.transform().SetRotation(Math::Euler(0, yaw, 0));
    StepFrames(1);
    // Read after the step, since the car is not held still here and the camera follows where it is
    // now.
    const glm::vec3 p = car.transform().position();
    const glm::vec3 at = cam.transform().position();
    EXPECT_NEAR(at.x, p.x, 0.01f);
    EXPECT_NEAR(at.z, p.z, 0.01f);
    EXPECT_NEAR(at.y, p.y + minimap->cameraHeight, 0.01f);
    const glm::vec3 forward = car.transform().forward(), right = car.transform().right();
    const glm::vec3 centre = cam.WorldToViewportPoint(p);
    const glm::vec3 ahead = cam.WorldToViewportPoint(p + forward * 40.0f);
    const glm::vec3 toRight = cam.WorldToViewportPoint(p + right * 40.0f);
    EXPECT_NEAR(centre.x, 0.5f, 0.01f);
    EXPECT_NEAR(centre.y, 0.5f, 0.01f);
    EXPECT_NEAR(ahead.x, 0.5f, 0.02f) << "straight ahead is straight up";
    EXPECT_GT(ahead.y, 0.6f);
    EXPECT_GT(toRight.x, 0.6f) << "the car's right is the picture's right";
    EXPECT_NEAR(toRight.y, 0.5f, 0.02f);
    // The picture and the markers share one scale: the rim is kRadius map units away.
    const glm::vec3 rim = cam.WorldToViewportPoint(p + forward * (Minimap::kRadius / minimap->ZoomLevel));
    EXPECT_NEAR(rim.y, 1.0f, 0.02f);
  }

  // The panel shows the picture drawn the frame before, never the one being drawn.
  ASSERT_TRUE(minimap->mapPicture);
  ASSERT_EQ(minimap->pictures.size(), 2u);
  // Remembered before the step, because the two pictures change roles during it: the one the
  // camera drew into becomes the one the panel shows.
  const auto drawnBefore = cam.targetTexture;
  StepFrames(1);
  EXPECT_NE(cam.targetTexture, minimap->mapPicture->texture);
  EXPECT_EQ(minimap->mapPicture->texture, drawnBefore);
  EXPECT_GT(drawnBefore->renderCount(), 0u);

  // No frame is stepped before the next check, so the camera must go off together with the panel,
  // not at some later update.
  game.hud->minimapObject->SetActive(false);
  EXPECT_FALSE(cam.enabled()) << "a hidden map costs no frame work";
}

TEST_F(MinimapTest, TheMarkersLayerIsDrawnByTheMapCameraAlone) {
  StartGame();
  const uint32_t markers = Layers::GetMask({"Minimap"});
  // With an empty mask every `& markers` check below would be zero and pass without proving
  // anything.
  ASSERT_NE(markers, 0u);
  Camera* main = Camera::main();
  ASSERT_TRUE(main);
  EXPECT_NE(main, minimap->mapCamera.get());
  EXPECT_EQ(main->cullingMask & markers, 0u);
  for (Camera* cam : Camera::allCameras()) {
    if (cam == minimap->mapCamera.get()) continue;
    SCOPED_TRACE(cam->gameObject()->name());
    EXPECT_EQ(cam->cullingMask & markers, 0u);
  }
  // The map camera draws the city and the markers, nothing else, from the roofs down to the ground.
  const Camera& map = *minimap->mapCamera;
  EXPECT_EQ(map.cullingMask, Layers::GetMask({"Map", "Minimap"}));
  EXPECT_TRUE(map.orthographic);
  // The camera hangs `cameraHeight` above the car, so the far plane must lie beyond that distance
  // to reach the ground, but by no more than 20 units.
  EXPECT_LE(map.farClipPlane, minimap->cameraHeight + 20.0f);
  EXPECT_GT(map.farClipPlane, minimap->cameraHeight);
  EXPECT_TRUE(map.targetTexture);
  // A marker is about a tenth of the map's width.
  GameObject* g = Marked("Star", game.session->player->transform().position());
  Blip* blip = minimap->RegisterNewMiniMapBlip(g, BlipType::StarPickup);
  StepFrames(1);
  // The width on the map is the picture's size times the scale of both transforms it hangs under.
  // It is compared with the map's diameter, twice the radius.
  const float width = blip->image->GetComponent<RectTransform>()->sizeDelta.x * blip->image->transform().localScale().x *
                      blip->transform().localScale().x;
  EXPECT_NEAR(width / (2.0f * Minimap::kRadius), 0.1f, 0.03f);
}

TEST_F(MinimapTest, TheSetUpMarksTheWorkshopsInTheModesThatHaveThem) {
  SceneManager::RegisterScene(kGameplayScene, "Gameplay", [this] {
    fixtures::MakeFlatGround(300.0f);
    GameObject* workshops = GameObject::Create("Workshops");
    for (int i = 0; i < 3; ++i)
      GameObject::Create("Workshop" + std::to_string(i), &workshops->transform())
          ->transform()
          .SetPosition({40.0f * static_cast<float>(i), 0, 60});
    // Set before BuildGameplay, which takes the root from `options`. The root is created inside
    // the builder, so it belongs to the scene being built.
    options.workshopsRoot = workshops;
    BuildGameplay(options);
  }, 30);
  const struct {
    GameMode mode;
    int blips;
  } cases[] = {{GameMode::FreeRoam, 3}, {GameMode::PoliceRun, 3}, {GameMode::Survival, 0},
               {GameMode::Delivery, 3}, {GameMode::PlayerPolice, 3}};
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumToName(c.mode));
    // The run managers are started once, with the first mode. Later rows change the mode through
    // SelectGame, before the load that has to act on it.
    if (first) StartRunManagers(c.mode);
    else ASSERT_TRUE(SelectGame(c.mode, 0));
    first = false;
    GameplayObjects o = LoadGameplay();
    Minimap* map = Minimap::Instance();
    ASSERT_TRUE(map && o.session);
    EXPECT_EQ(o.session->workshopsRoot->name(), "Workshops");
    // Checked before the loop, which would pass unnoticed over an empty list. The loop then
    // demands that every marker belongs to a child of the workshops' root, so a marker of another
    // kind would fail.
    ASSERT_EQ(map->CountBlips(BlipType::Workshop), c.blips);
    for (const Ref<Blip>& blip : map->blips) {
      EXPECT_EQ(blip->connectedObject->transform().parent(), &o.session->workshopsRoot->transform());
      EXPECT_TRUE(blip->gameObject()->activeSelf()) << "the player's car shows the workshop markers";
    }
  }
}

TEST_F(MinimapTest, TheReportCountsTheMarkersByKindAndTheEndHidesTheMap) {
  StartGame();
  const glm::vec3 p = game.session->player->transform().position();
  minimap->RegisterNewMiniMapBlip(Marked("a", p), BlipType::TrafficCar);
  minimap->RegisterNewMiniMapBlip(Marked("b", p), BlipType::TrafficCar);
  GameObject* police = Marked("c", p);
  minimap->RegisterNewMiniMapBlip(police, BlipType::PoliceCar);
  // Destroyed before the report is written, with two frames for its marker to go, so that
  // PoliceCar is a kind that had a marker and must still read 0.
  Destroy(police);
  StepFrames(2);
  ReportMinimap();
  const JsonValue* section = RunStats::Get().Find("minimap");
  ASSERT_TRUE(section);
  const JsonValue* blips = section->Find("blips");
  ASSERT_TRUE(blips);
  EXPECT_EQ(blips->Members().size(), blipTypeNames.size()) << "every kind, with its count";
  EXPECT_EQ(blips->Find("TrafficCar")->AsInteger(), 2);
  EXPECT_EQ(blips->Find("PoliceCar")->AsInteger(), 0) << "a gone car's marker is not counted";
  EXPECT_EQ(blips->Find("Workshop")->AsInteger(), 0);

  // The end sequence switches the map off.
  game.session->player->damageManager->AddDamage(1000000);
  // StepUntil returns whether the condition came true within the 120 steps, so a map that stays on
  // fails the test.
  EXPECT_TRUE(StepUntil([&] { return !minimap->gameObject()->activeSelf(); }, 120));
}

}  // namespace
