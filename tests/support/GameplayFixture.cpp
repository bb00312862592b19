/*
 * Builds a headless gameplay scene on the engine fixture and drives it as a player would. A test
 * calls StartRunManagers, then LoadGameplay, then ChooseControlsAndStart. The scene callback
 * registered in SetUp reads the options when the scene loads, so a test can change them until
 * then. Taps go through the pointer queue and need a frame to take effect.
 */
#include "GameplayFixture.h"

#include "PhysicsFixtures.h"
#include "data/Catalogue.h"
#include "hud/CanvasManager.h"
#include "platform/core/SceneManager.h"
#include "platform/graphics/Graphics.h"
#include "platform/input/Input.h"
#include "platform/input/Pointers.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Localization.h"
#include "platform/ui/UiSystem.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "session/GlobalReferences.h"
#include "session/LaterFeature.h"
#include "session/TimeManager.h"
#include "platform/vehicle/VehicleCamera.h"

void GameplayFixture::SetUp() {
  EngineTest::SetUp();
  Screen::SetSize(1280, 720);
  Input::Reset();
  Pointers::Reset();
  LaterFeature::ForgetLogged();
  Localization::EnsureLoaded();
  Localization::SetCurrentLanguage("English");
  // The points lie 5 cm above the flat ground, whose top is at y = 0.
  options.playerSpawnPoints = {{{0.0f, 0.05f, 0.0f}, 0.0f}, {{30.0f, 0.05f, 0.0f}, 90.0f}, {{-30.0f, 0.05f, 0.0f}, 180.0f}};
  SceneManager::RegisterScene(kMenuScene, "MainMenu", [] { GameObject::Create("MainMenu"); });
  SceneManager::RegisterScene(kGameplayScene, "Gameplay", [this] {
    fixtures::MakeFlatGround(300.0f);
    BuildGameplay(options);
  }, 30);
}

void GameplayFixture::TearDown() {
  EngineTest::TearDown();
  Screen::SetSize(1280, 720);
}

void GameplayFixture::StartRunManagers(GameMode mode, int car) {
  {
    // The block destroys the batch before StepFrames, so the frame below runs with no batch open.
    WakeBatch batch;
    Catalogue::CreateManagers();
  }
  StepFrames(1);
  // A failed ASSERT returns from this function alone; the calling test goes on unless it checks
  // for the failure itself.
  ASSERT_TRUE(SelectGame(mode, car));
}

GameplayObjects GameplayFixture::LoadGameplay() {
  SceneManager::LoadScene(kGameplayScene);
  StepFrames(2);
  return Current();
}

GameplayObjects GameplayFixture::Current() const {
  GameplayObjects o;
  o.session = FreeRoamManagerCar::Instance();
  o.game = GameManager::Instance();
  o.clock = TimeManager::Instance();
  o.references = GlobalReferences::Instance();
  o.hud = CanvasManager::Instance();
  o.camera = FindObjectOfType<VehicleCamera>();
  return o;
}

bool GameplayFixture::Tap(const std::string& name) {
  GameObject* widget = GameObject::Find(name);
  glm::vec2 p(0.0f);
  if (!widget) return false;
  // Layout comes before the centre is asked for, so that a widget changed since the last frame is
  // tapped where it is now.
  UiSystem::Get().Layout();
  if (!UiSystem::ScreenCenterOf(*widget, p)) return false;
  Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Down, p});
  Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Up, p});
  return true;
}

bool GameplayFixture::Click(const std::string& name) {
  if (!Tap(name)) return false;
  StepFrames(1);
  return true;
}

bool GameplayFixture::ChooseControlsAndStart() {
  if (!Click("playArrowsButton")) return false;
  // Allows 300 frames, 5 s at 60 frames per second. The null check lets the wait go on while there
  // is no game manager.
  return StepUntil([] { return GameManager::Instance() && GameManager::Instance()->inGame; }, 300);
}
