// The same seed gives the same run: a minute of the Testing scene under the autopilot, run twice in one
// process, leaves the player's car on exactly the same path, frame by frame. Every seeded city, drive,
// replay and comparison of two builds rests on this.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "InProcessGame.h"
#include "app/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace {

/// FNV-1a over the exact bits of the car's position and rotation after every frame of the run.
uint64_t PoseHashOfARun(uint64_t seed) {
  InProcessGame game({"--headless", "--scene", "Testing", "--autopilot", "--seed", std::to_string(seed),
                      "--quit-after", "60"});
  if (!game.started()) return 0;
  game.StepFrame();  // the scene is built in the first frame
  GameObject* car = GameObject::FindWithTag("BodyPlayer");
  if (!car) {
    ADD_FAILURE() << "no player's car";
    return 0;
  }
  uint64_t hash = 14695981039346656037ull;
  auto add = [&hash](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      hash ^= (bits >> (8 * i)) & 0xffu;
      hash *= 1099511628211ull;
    }
  };
  int frames = 1;
  while (!ShouldQuit(game.options())) {
    game.StepFrame();
    const glm::vec3 p = car->transform().position();
    const glm::quat q = car->transform().rotation();
    for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) add(v);
    ++frames;
  }
  EXPECT_EQ(frames, 3600);
  return hash;
}

}  // namespace

TEST(SameSeedSameRun, AMinuteOfTheAutopilotsDriveHasOnePath) {
  const uint64_t first = PoseHashOfARun(1);
  const uint64_t second = PoseHashOfARun(1);
  EXPECT_EQ(first, second) << "two runs of seed 1 in one process drove apart";
  // The drive of seed 1, pinned. A change meant to alter the drive (the car's tuning, the autopilot, the
  // physics step, the city, the random draws) updates this number in the same commit and says why there;
  // any other change that moves it has changed the game by accident.
  constexpr uint64_t kSeedOneDrive = 0xd30a411fae5e6c7aull;
  EXPECT_EQ(first, kSeedOneDrive) << std::hex << "0x" << first;
  EXPECT_NE(PoseHashOfARun(2), first) << "another seed drives another way";
}
