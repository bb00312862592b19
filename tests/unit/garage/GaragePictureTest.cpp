// Pictures of the upgrade and shop views on a real (offscreen) GL context, over a showroom car: each view's
// panel sits at the right and the car stays in sight in the middle. Set WRECKWAY_PICTURES_DIR to keep the
// pictures for a look. Skipped where no GL context can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GarageFixture.h"
#include "GlTestWindow.h"
#include "PhysicsFixtures.h"
#include "Pictures.h"
#include "RunGame.h"
#include "content/GameContent.h"
#include "garage/ShopManager.h"
#include "vehicle/VariantType.h"
#include "platform/core/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "vehicle/PlayerManager.h"

namespace garage_test {
namespace {

const Color kBackground(0.09f, 0.13f, 0.2f, 1.0f);

class GaragePictureTest : public GarageFixture {
 protected:
  void SetUp() override {
    GarageFixture::SetUp();
    if (!gl_.Open(1280, 720)) GTEST_SKIP() << "no GL context on this machine";
  }
  void TearDown() override { gl_.Close(); }

  /// The stand-in showroom places the chosen car at the origin, as the real one does.
  void PlaceCars() {
    showroom->onSpawn = [this](bool) {
      if (GameObject* old = GameObject::FindWithTag("DummyCar")) Destroy(old);
      const auto& profile = lists().activeProfiles.at(showroom->playerIndex);
      const std::string path = "Player/" + lists().activeModeSettings.modeTemplateDir + "/" + profile->profileName;
      auto tmpl = Resources::Load(path);
      ASSERT_TRUE(tmpl) << path;
      GameObject* car = Instantiate(*tmpl, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
      car->SetName(profile->profileName);
      car->GetComponent<PlayerManager>()->Init(VariantType::Showroom);
    };
  }

  Picture Shot(const std::string& dir, const std::string& name) {
    for (int i = 0; i < 3; ++i) StepFrame(1.0 / 3.0);
    const std::string file = dir + "/" + name + ".png";
    EXPECT_TRUE(Graphics::SaveScreenshot(file));
    return LoadPicture(file);
  }

  GlTestWindow gl_;
};

TEST_F(GaragePictureTest, UpgradeAndShopViewsLeaveTheCarInSight) {
  std::string dir;
  if (const char* keep = std::getenv("WRECKWAY_PICTURES_DIR")) {
    dir = keep;
  } else {
    dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
  }
  RegisterGameContent();
  fixtures::MakeFlatGround(20.0f);  // the showroom floor
  GameObject* cameraObject = GameObject::Create("Menu Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = kBackground;
  // The car a little left of the middle, so the panel at the right does not hide it.
  cameraObject->transform().SetPosition({3.2f, 2.0f, -5.6f});
  cameraObject->transform().LookAt({0.9f, 0.6f, 0.0f});
  GameObject* sun = GameObject::Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  sun->transform().SetRotation(Math::Euler({50.0f, 35.0f, 0.0f}));

  BuildGarage();
  PlaceCars();
  SaveCarProfile(2, [](CarProfile& p) {
    p.speedForward.index = 3;
    p.driveForce.index = 1;
  });
  cash() = 4000;
  OpenUpgrades(2);
  const Picture upgrades = Shot(dir, "garage-upgrades");
  ShopManager::Instance()->OpenShopView();
  const Picture shopPicture = Shot(dir, "garage-shop");

  for (const Picture* p : {&upgrades, &shopPicture}) {
    ASSERT_EQ(p->width, 1280);
    // The car: many colours in the middle-left, where neither panel reaches.
    EXPECT_GT(DistinctColours(*p, 300, 250, 700, 550), 60u);
    // The panel at the right holds its texts and buttons; the empty left edge holds nothing.
    EXPECT_GT(DistinctColours(*p, 850, 200, 1250, 600), 30u);
    EXPECT_LT(DistinctColours(*p, 0, 200, 250, 600), 5u);
  }
  // The two views differ where their panels are.
  EXPECT_GT(DifferingShare(upgrades, shopPicture, 850, 200, 1250, 600), 0.1);
  if (!std::getenv("WRECKWAY_PICTURES_DIR")) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace garage_test
