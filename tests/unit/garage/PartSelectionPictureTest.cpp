// Pictures of the customise view and the part-select menu on a real (offscreen) GL context, over the
// showroom car: the slot buttons and the part panel sit at the right and the car stays in sight beside
// them, framed for each slot. Set WRECKWAY_PICTURES_DIR to keep the pictures for a look. Skipped where no GL
// context can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GaragePictureFixture.h"
#include "RunGame.h"
#include "garage/CustomizingManager.h"
#include "garage/VehicleCustomizeView.h"
#include "garage/VehiclePartButton.h"
#include "garage/VehiclePartSelectMenu.h"
#include "platform/core/Math.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Button.h"

namespace garage_test {
namespace {

class PartSelectionPictureTest : public GaragePictureFixture {};

TEST_F(PartSelectionPictureTest, TheCarStaysInSightBesideThePanelsForEverySlot) {
  std::string dir;
  if (const char* keep = std::getenv("WRECKWAY_PICTURES_DIR")) {
    dir = keep;
  } else {
    dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
  }
  auto* camera = GameObject::Create("Menu Camera")->AddComponent<Camera>();
  camera->fieldOfView = 40.0f;
  BuildGarage();
  menu->mainCamera = camera;
  CustomizeViews views;
  {
    WakeBatch batch;
    views = BuildVehicleCustomizeViews(*selection->transform().parent());
  }
  auto* customize = static_cast<VehicleCustomizeView*>(views.customizeView);
  auto* partMenu = static_cast<VehiclePartSelectMenu*>(views.partSelectMenu);
  // Linked and framed as the menu scene does it.
  GameObject* point = GameObject::Create("Upgrade Camera Point");
  const glm::vec3 at(-1.2f, 1.7f, 7.4f);
  point->transform().SetPositionAndRotation(at, Math::LookRotation(glm::vec3(-1.9f, 0.5f, 0.0f) - at));
  customize->cameraPoint = point;
  partMenu->cameraPoint = point;
  customize->previousView = manage;
  partMenu->previousView = customize;
  menu->allMenuViews.push_back(customize);
  menu->allMenuViews.push_back(partMenu);
  StepFrames(1);
  profiles().playerProfile.cashBalance = 450;  // one price short: the price shows red

  const auto shot = [&](const std::string& name) {
    StepSeconds(0.6);  // the camera's flight and the price's tint are over
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, px));
    EXPECT_TRUE(Graphics::SaveScreenshot(dir + "/parts-" + name + ".png"));
    // The left 60 % between the title and the bottom bar: where the car stands.
    return Colours(px, w, w / 20, h / 6, w * 6 / 10, h * 5 / 6);
  };

  menu->EnableView(customize);
  customize->Init();
  EXPECT_GT(shot("customize"), 60) << "the car is in sight beside the slot buttons";
  const auto SlotButton = [](TuningPart slot) -> VehiclePartButton& {
    for (const Ref<VehiclePartButton>& b : CustomizingManager::Instance()->allVehiclePartButtons)
      if (b->buttonType == slot) return *b;
    return *CustomizingManager::Instance()->allVehiclePartButtons.front();
  };
  for (const Ref<VehiclePartButton>& button : CustomizingManager::Instance()->allVehiclePartButtons) {
    const std::string slot(tuningPartNames[static_cast<int>(button->buttonType)]);
    SCOPED_TRACE(slot);
    button->button->Click();
    partMenu->OnNextPartButtonClicked();
    EXPECT_GT(shot("menu-" + slot), 60) << "the car is in sight beside the part panel";
    partMenu->OnBackButtonClick();
  }
  // The longest slot names of the table, on the buttons and over the part panel.
  Localization::SetCurrentLanguage("Spanish");
  menu->EnableView(customize);
  customize->Init();
  shot("customize-spanish");
  SlotButton(TuningPart::hoodPart).button->Click();
  shot("menu-hoodPart-spanish");
  Localization::SetCurrentLanguage("English");
  if (!std::getenv("WRECKWAY_PICTURES_DIR")) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace garage_test
