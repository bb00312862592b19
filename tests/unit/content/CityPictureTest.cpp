// Pictures of the City scene on a real (offscreen) GL context: the car row, the street at chase height and
// the city from high above must each show a varied picture (buildings, paint, sky), not a blank screen.
// Set WRECKWAY_PICTURES_DIR to keep the pictures for a look. Skipped where no GL context can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "EngineTest.h"
#include "GlTestWindow.h"
#include "RunGame.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/Window.h"
#include "scenes/CityScene.h"

namespace {

class CityPictureTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!gl_.Open(640, 360)) GTEST_SKIP() << "no GL context on this machine";
  }
  void TearDown() override {
    gl_.Close();
  }
  GlTestWindow gl_;
};

TEST_F(CityPictureTest, FlightShowsTheCarsTheStreetsAndTheCityFromAbove) {
  std::string dir;
  if (const char* keep = std::getenv("WRECKWAY_PICTURES_DIR")) {
    dir = keep;
  } else {
    dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
  }
  BuildCityScene();
  double at = 0.0;
  for (auto [seconds, name] : {std::pair{2.0, "car-row"}, std::pair{13.0, "street"}, std::pair{40.0, "above"}}) {
    SCOPED_TRACE(name);
    // Long frames (the engine caps each at a third of a second) keep the software renderer's work small.
    while (at < seconds) {
      StepFrame(1.0 / 3.0);
      at += 1.0 / 3.0;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, px));
    // A picture of the city has many distinct colours; a blank or one-colour screen has a handful.
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < px.size(); i += 4 * 7) {
      colours.insert((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
    }
    EXPECT_GT(colours.size(), 80u);
    EXPECT_TRUE(Graphics::SaveScreenshot(dir + "/city-" + name + ".png"));
  }
  if (!std::getenv("WRECKWAY_PICTURES_DIR")) std::filesystem::remove_all(dir);
}

}  // namespace
