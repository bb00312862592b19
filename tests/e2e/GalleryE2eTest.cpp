// The real program, windowed on SDL's offscreen video driver (no display needed): the Gallery scene's
// screenshot is a full 1280x720 picture with its UI panel, and a scripted click on the panel's button
// changes the counter text, seen in a second screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Pictures.h"
#include "RunGame.h"

namespace {

class GalleryE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("WRECKWAY_BINARY")) GTEST_SKIP() << "WRECKWAY_BINARY not set (run through ctest)";
    dir_ = MakeTempDir();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  /// Runs the game windowed on the offscreen driver with these arguments; returns its exit code.
  int Run(const std::vector<std::string>& args) {
    GameRun run = RunGame(args, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    output_ = run.output;
    return run.exitCode;
  }

  std::filesystem::path dir_;
  std::string output_;
};

}  // namespace

TEST_F(GalleryE2e, ScreenshotShowsTheSceneAndAClickChangesTheButtonsText) {
  const auto before = dir_ / "before.png", after = dir_ / "after.png";
  {
    std::ofstream script(dir_ / "click.txt");
    script << "# press the gallery's button, then picture the result\n"
           << "2.0 click-on Gallery Button\n"
           << "2.6 screenshot " << after.string() << "\n";
  }
  int code = Run({"--scene", "Gallery", "--data-dir", (dir_ / "data").string(), "--screenshot", before.string(), "--at",
                  "1.5", "--script", (dir_ / "click.txt").string(), "--quit-after", "3"});
  ASSERT_EQ(code, 0) << output_;
  EXPECT_NE(output_.find("Script: click at"), std::string::npos) << output_;

  Picture a = LoadPicture(before), b = LoadPicture(after);
  ASSERT_EQ(a.width, 1280);
  ASSERT_EQ(a.height, 720);
  ASSERT_EQ(b.width, 1280);
  EXPECT_GT(DistinctColours(a), 2000u) << "a lit, fogged scene has many shades";

  // The panel (dark blue-grey, bottom left) sits where the layout puts it, over the scene.
  for (auto [x, y] : {std::pair{60, 470}, std::pair{380, 610}, std::pair{40, 680}}) {
    const uint8_t* p = a.At(x, y);
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_LT(p[0], 70);
    EXPECT_LT(p[1], 80);
    EXPECT_LT(p[2], 95);
    EXPECT_GE(p[2], p[0]) << "blue-grey, not the grass or the road";
  }
  // The button is blue.
  const uint8_t* button = a.At(140, 545);
  EXPECT_GT(button[2], 180);
  EXPECT_LT(button[0], 90);
  // "PRESS ME" became "PRESS AGAIN" and "Clicks: 0" became "Clicks: 1"; the title's pixels did not change.
  EXPECT_GT(DifferingPixels(a, b, 115, 525, 325, 567), 40) << "the button's label changed";
  EXPECT_GT(DifferingPixels(a, b, 120, 470, 320, 505), 15) << "the counter text changed";
  EXPECT_LT(DifferingPixels(a, b, 60, 415, 380, 450), 5) << "the title stays";
}

TEST_F(GalleryE2e, BadScriptLinesAreLoggedAndTheRunStillEndsWell) {
  {
    std::ofstream script(dir_ / "bad.txt");
    script << "soon click 1 2\n0.5 dance\n0.6 click-on NoSuchWidget\n";
  }
  int code = Run({"--scene", "Gallery", "--data-dir", (dir_ / "data").string(), "--script", (dir_ / "bad.txt").string(),
                  "--quit-after", "1"});
  EXPECT_EQ(code, 0) << output_;
  EXPECT_NE(output_.find("Script line 1"), std::string::npos) << output_;
  EXPECT_NE(output_.find("Script line 2"), std::string::npos) << output_;
  EXPECT_NE(output_.find("no widget named NoSuchWidget"), std::string::npos) << output_;
}

// A run asked for what it then cannot give fails instead of reporting success: a script it cannot read
// stops it before it starts, a screenshot time it never reaches makes it end in error.
TEST_F(GalleryE2e, AnUnreadableScriptOrAMissedScreenshotFailsTheRun) {
  const std::string data = (dir_ / "data").string();
  EXPECT_EQ(Run({"--scene", "Gallery", "--data-dir", data, "--script", (dir_ / "missing.txt").string(), "--quit-after",
                 "1"}),
            2);
  EXPECT_NE(output_.find("Script unreadable"), std::string::npos) << output_;
  EXPECT_EQ(output_.find("Scene loaded"), std::string::npos) << "nothing ran: " << output_;

  const auto shot = dir_ / "late.png";
  EXPECT_EQ(Run({"--scene", "Gallery", "--data-dir", data, "--screenshot", shot.string(), "--at", "5", "--quit-after",
                 "1"}),
            1);
  EXPECT_NE(output_.find("Quit before the screenshot time: no picture written to " + shot.string()), std::string::npos)
      << output_;
  EXPECT_FALSE(std::filesystem::exists(shot));
}
