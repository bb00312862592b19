// The police run as a whole, in process and headless, in the generated city with its own traffic and
// pickups: the autopilot hunts the traffic and rams it to wrecks, the wrecks raise the heat, the stars
// follow the heat and the police count follows the stars, with the police ramming the player meanwhile.
// The autopilot also takes the pickups on its way, a star among them when it is wanted, so the heat is
// counted as raised (what it is now plus two for every star taken), not as held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InProcessGame.h"
#include "modes/Pickup.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "police/WantedManager.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "vehicle/DamageManager.h"
#include "vehicle/PlayerManager.h"

namespace {

int StarsShown(const WantedManager& w) {
  int n = 0;
  for (const Ref<Image>& star : w.stars) n += star && star->gameObject()->activeSelf() && star->enabled();
  return n;
}

void StartGame(InProcessGame& game) {
  ASSERT_TRUE(game.started());
  for (int i = 0; i < 600 && !(GameManager::Instance() && GameManager::Instance()->inGame); ++i) game.StepFrame();
  ASSERT_TRUE(GameManager::Instance() && GameManager::Instance()->inGame);
}

/// The heat that `stars` star pickups took off (each is taken only above heat 1 and takes two).
int WantedDrop(int stars) { return Pickup::kStarHeatDrop * stars; }

/// The placed pickups of each kind (by PickupType), and how many stars the player has taken.
std::vector<int> PlacedPickups(int* starsTaken = nullptr) {
  std::vector<int> placed(4, 0);
  if (starsTaken) *starsTaken = 0;
  for (const Ref<GameObject>& object : FreeRoamManagerCar::Instance()->pickups)
    if (const Pickup* p = object ? object->GetComponent<Pickup>() : nullptr) {
      ++placed[static_cast<size_t>(p->pickupType)];
      if (starsTaken && p->pickupType == PickupType::Star) *starsTaken += p->timesTaken;
    }
  return placed;
}

}  // namespace

TEST(PoliceRun, RammedTrafficRaisesTheHeatTheStarsAndThePolice) {
  // A seed whose hunt raises the heat past the four asked for (to 5, with pickups taken on the way). The
  // heat counts only the wrecks the player's car marked last, so it moves with every change to how traffic
  // drives and takes its crashes: over seeds 1-16 three minutes of the hunt reach 4 on 4 of them (five
  // minutes on 8).
  constexpr int kHuntSeconds = 180;
  InProcessGame game({"--headless", "--play", "PoliceRun", "--car", "0", "--autopilot", "--game-time",
                      std::to_string(kHuntSeconds), "--seed", "1"});
  ASSERT_NO_FATAL_FAILURE(StartGame(game));
  WantedManager* wanted = WantedManager::Instance();
  ASSERT_NE(wanted, nullptr);
  EXPECT_EQ(PlacedPickups(), (std::vector<int>{4, 4, 3, 3})) << "coin, health, bomb, star";

  int stars = 0;  // taken by the player
  int lastHeat = 0, heatRises = 0, settled = 0, matching = 0, level = 0;
  int levelSince = 0;
  for (int second = 0; second < kHuntSeconds - 2 && !FreeRoamManagerCar::Instance()->isDead; ++second) {
    game.StepSeconds(1.0);
    const int starsBefore = stars;
    PlacedPickups(&stars);
    const int raised = wanted->playerHeat - lastHeat + WantedDrop(stars - starsBefore);
    EXPECT_GE(raised, 0) << "only a star pickup lowers the heat";
    heatRises += raised > 0;
    lastHeat = wanted->playerHeat;
    EXPECT_EQ(wanted->currentWantedLevel, WantedManager::LevelOfHeat(wanted->playerHeat));
    EXPECT_EQ(StarsShown(*wanted), wanted->currentWantedLevel);
    if (wanted->currentWantedLevel != level) {
      level = wanted->currentWantedLevel;
      levelSince = second;
    }
    // The dispatch never makes more than the level asks for; once it has had its two seconds a car, the
    // count is the level's (a wrecked police car is missing for the 7 s until it is replaced).
    EXPECT_LE(static_cast<int>(wanted->activePolice.size()), level);
    if (second - levelSince > 2 * level + 1) {
      ++settled;
      matching += static_cast<int>(wanted->activePolice.size()) == level;
    }
  }
  const nlohmann::json report = game.Report();
  const auto& section = report["wanted"];
  ASSERT_TRUE(section.is_object()) << report.dump(1);
  // Only wrecks the player's car dealt the last blow to count: heat 4 raised is four of them.
  EXPECT_GE(wanted->playerHeat + WantedDrop(stars), 4) << section.dump() << ", stars taken " << stars;
  EXPECT_GE(heatRises, 3) << section.dump();
  EXPECT_GE(section["maxLevel"].get<int>(), 2) << section.dump();
  EXPECT_EQ(section["finalHeat"].get<int>(), wanted->playerHeat);
  EXPECT_GE(section["policeSpawned"].get<int>(), section["maxLevel"].get<int>());
  ASSERT_EQ(section["levelSeconds"].size(), 6u);
  EXPECT_GT(section["levelSeconds"][1].get<double>(), 0.0);
  EXPECT_GE(matching, settled * 9 / 10) << "settled " << settled << ", matching " << matching;
  std::printf("wanted: %s; pickups taken: %s\n", section.dump().c_str(), report["pickups"].dump().c_str());
}

TEST(PoliceRun, APracticeStartAtThreeStarsBringsThreePoliceCars) {
  InProcessGame game({"--headless", "--play", "PoliceRun", "--car", "0", "--wanted", "3", "--game-time", "60"});
  ASSERT_NO_FATAL_FAILURE(StartGame(game));
  WantedManager* wanted = WantedManager::Instance();
  ASSERT_NE(wanted, nullptr);
  EXPECT_EQ(wanted->playerHeat, 6) << "the heat of three stars, given at the countdown's end";
  EXPECT_EQ(wanted->currentWantedLevel, 3);
  game.StepSeconds(6.0);
  EXPECT_EQ(wanted->activePolice.size(), 3u);
  EXPECT_EQ(StarsShown(*wanted), 3);
  // Later heat behaves as in play: one wreck more (heat 7) keeps three stars, a police wreck (9) is four.
  wanted->IncreaseHeat(1);
  EXPECT_EQ(wanted->currentWantedLevel, 3);
  wanted->IncreaseHeat(2);
  EXPECT_EQ(wanted->currentWantedLevel, 4);
  game.StepSeconds(3.0);
  EXPECT_EQ(wanted->activePolice.size(), 4u);
}
