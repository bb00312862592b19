// Pictures of the garage on a real (offscreen) GL context: the showroom car turning under the garage's
// lights in the middle of the vehicle selection and management views, the views' controls around it.
// Set WRECKWAY_PICTURES_DIR to keep the pictures for a look. Skipped where no GL context can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GaragePictureFixture.h"
#include "RunGame.h"
#include "platform/core/Math.h"
#include "platform/graphics/Camera.h"

namespace garage_test {
namespace {

GameObject* CameraPoint(const std::string& name, glm::vec3 position, glm::vec3 target) {
  GameObject* point = GameObject::Create(name);
  point->transform().SetPositionAndRotation(position, Math::LookRotation(target - position));
  return point;
}

class ShowroomPictureTest : public GaragePictureFixture {};

TEST_F(ShowroomPictureTest, TheCarTurnsInTheMiddleOfEachView) {
  std::string dir;
  if (const char* keep = std::getenv("WRECKWAY_PICTURES_DIR")) {
    dir = keep;
  } else {
    dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
  }
  // The menu camera as the menu scene frames these views.
  auto* camera = GameObject::Create("Menu Camera")->AddComponent<Camera>();
  camera->fieldOfView = 40.0f;
  BuildGarage();
  menu->mainCamera = camera;
  selection->cameraPoint = CameraPoint("Selection Camera Point", {-3.4f, 1.6f, 6.2f}, {0.0f, 0.45f, 0.0f});
  manage->cameraPoint = CameraPoint("Manage Camera Point", {3.8f, 1.5f, 5.4f}, {0.0f, 0.45f, 0.0f});
  // A car with a price, so every control of the selection view shows.
  ShowVehicle(FirstLocked());
  OpenSelection();

  const auto shot = [&](const std::string& name) {
    StepSeconds(0.6);  // the camera's flight and the price's tint are over
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, px));
    EXPECT_TRUE(Graphics::SaveScreenshot(dir + "/garage-" + name + ".png"));
    return std::pair{Colours(px, w, w * 3 / 10, h * 3 / 10, w * 7 / 10, h * 6 / 10), px};
  };
  const auto [carColours, first] = shot("selection");
  // The painted, lit car in the middle has many shades; the empty studio floor a handful.
  EXPECT_GT(carColours, 60);
  const auto [laterColours, later] = shot("selection-turned");
  EXPECT_NE(first, later) << "the car turns";

  selection->OnPositiveIndexButtonClicked();
  shot("selection-next");
  menu->EnableView(manage);
  manage->Init();
  const auto [manageColours, managePicture] = shot("manage");
  EXPECT_GT(manageColours, 60);
  if (!std::getenv("WRECKWAY_PICTURES_DIR")) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace garage_test
