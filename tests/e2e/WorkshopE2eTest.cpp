// A game through the real program in a window (SDL's offscreen driver) in which a crashed and damaged
// car is set down in a workshop: a picture of the entry countdown over the glowing zone, and one of the
// garage with the workshop panel over the car, its repair button offered.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Pictures.h"
#include "RunGame.h"

TEST(WorkshopE2e, TheCountdownRunsInTheZoneAndTheGarageOffersTheRepair) {
  const std::filesystem::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const std::string countdown = (dir / "countdown.png").string(), garage = (dir / "garage.png").string();
  {
    std::ofstream script(dir / "workshop.txt");
    script << "1.0 click-on playArrowsButton\n"
              "5 crash player 60\n"
              "7 crash player 20 side\n"
              "12 damage player 0.6\n"
              "13 teleport player Workshop0\n"
              "14.6 screenshot " << countdown << "\n"
              "18.5 screenshot " << garage << "\n";
  }
  GameRun run = RunGame({"--play", "FreeRoam", "--car", "12", "--game-time", "60", "--seed", "1", "--script",
                         (dir / "workshop.txt").string(), "--quit-after", "19"},
                        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_EQ(run.report["workshop"]["visits"], 1);

  const Picture street = LoadPicture(countdown), inside = LoadPicture(garage);
  ASSERT_EQ(street.width, 1280);
  ASSERT_EQ(inside.width, 1280);
  // The countdown's white figures over the car, in the middle of the screen.
  EXPECT_GT(PixelsNear(street, 560, 400, 720, 460, 255, 255, 255), 200) << "the countdown text";
  // The workshop panel's green repair button where the street shows the car.
  EXPECT_GT(PixelsNear(inside, 440, 360, 840, 440, 46, 166, 83), 20000) << "the repair button";
  EXPECT_LT(PixelsNear(street, 440, 360, 840, 440, 46, 166, 83), 2000);
  std::printf("pictures in %s\n", dir.string().c_str());
}
