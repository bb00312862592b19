// The real program, windowed on SDL's offscreen video driver: a scripted drive through the city on the
// Testing scene (throttle, a swerve, a handbrake turn). The picture at 2 s shows the city, the car and
// the speed readout; the one at 8 s shows the same things somewhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Pictures.h"
#include "RunGame.h"

namespace {

/// The speed readout: a dark translucent panel at the bottom right with bright text in it.
void ExpectSpeedReadout(const Picture& p) {
  int dark = 0, bright = 0, total = 0;
  for (int y = 620; y < 680; ++y) {
    for (int x = 1030; x < 1230; ++x) {
      ++total;
      int l = p.Luma(x, y);
      if (l < 90) ++dark;
      if (l > 200) ++bright;
    }
  }
  EXPECT_GT(dark, total / 2) << "the readout's panel";
  EXPECT_GT(bright, total / 50) << "the readout's digits";
}

/// The car sits in the lower middle of the chase camera's view: a shaded, detailed shape, not flat road.
void ExpectCarInView(const Picture& p) { EXPECT_GT(DistinctColours(p, 520, 360, 760, 600), 400u); }

}  // namespace

TEST(TestingE2e, ScriptedDriveThroughTheCity) {
  const std::filesystem::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const auto early = dir / "at2.png", late = dir / "at8.png";
  {
    std::ofstream script(dir / "drive.txt");
    script << "# full throttle, a swerve to the left and back, then a handbrake turn to the right\n"
           << "0.3 key W down\n"
           << "1.0 key A down\n1.4 key A up\n1.6 key D down\n1.9 key D up\n"
           << "2.0 screenshot " << early.string() << "\n"
           << "4.5 key D down\n5.0 key Space down\n5.6 key Space up\n6.2 key D up\n"
           << "8.0 screenshot " << late.string() << "\n";
  }
  GameRun run = RunGame({"--scene", "Testing", "--seed", "1", "--script", (dir / "drive.txt").string(), "--quit-after",
                         "8.5"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["headless"], false);
  // Game time steps a frame at a time in a scripted run, so the drive is the same on any machine: about
  // 88 m at a top speed near 78 km/h. The band leaves room for tuning, not for a throttle that lets go
  // early or a swerve that ends in a wall.
  const auto& player = run.report["player"];
  EXPECT_NEAR(player["distanceMeters"].get<double>(), 88.0, 6.0) << run.report.dump(2);
  EXPECT_NEAR(player["maxSpeedKmh"].get<double>(), 78.0, 5.0) << run.report.dump(2);
  EXPECT_EQ(player["rollovers"].get<int>(), 0);

  Picture a = LoadPicture(early), b = LoadPicture(late);
  ASSERT_EQ(a.width, 1280);
  ASSERT_EQ(a.height, 720);
  ASSERT_EQ(b.width, 1280);
  ASSERT_EQ(b.height, 720);
  for (const Picture* p : {&a, &b}) {
    SCOPED_TRACE(p == &a ? "at 2 s" : "at 8 s");
    EXPECT_GT(DistinctColours(*p), 3000u) << "a lit city of many shades";
    ExpectSpeedReadout(*p);
    ExpectCarInView(*p);
  }
  EXPECT_GT(DifferingShare(a, b, 0, 0, 1280, 480), 0.3) << "the car has moved on: the city around it changed";

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// On a touch screen the first tap brings up the on-screen controls; holding the gas pedal then drives.
TEST(TestingE2e, TouchControlsAppearOnTheFirstTapAndDrive) {
  const std::filesystem::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const auto shot = dir / "touch.png";
  {
    std::ofstream script(dir / "touch.txt");
    // The gas pedal sits 80 px from the right edge and 230 px up from the bottom.
    script << "0.3 press 640 300\n0.4 release 640 300\n"
           << "0.8 press 1200 490\n3.5 screenshot " << shot.string() << "\n3.6 release 1200 490\n";
  }
  GameRun run = RunGame({"--scene", "Testing", "--seed", "1", "--script", (dir / "touch.txt").string(), "--quit-after",
                         "4"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_GT(run.report["player"]["distanceMeters"].get<double>(), 3.0) << run.report.dump(2);

  // The gas pedal is drawn: green over the street.
  Picture p = LoadPicture(shot);
  ASSERT_EQ(p.width, 1280);
  const uint8_t* gas = p.At(1200, 450);
  EXPECT_GT(gas[1], gas[0] + 30);
  EXPECT_GT(gas[1], gas[2] + 30);

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
