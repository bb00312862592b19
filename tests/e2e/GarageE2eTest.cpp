// The garage walked end to end through the real program in a window (SDL's offscreen driver), from the
// loading screen, with a data folder that holds only a profile: buy the second car, upgrade it once,
// test-drive a locked car after watching the rewarded house ad to its end, then play a short free-roam game
// with the bought car. The saved files must hold the purchase, the upgrade and the game's cash, and the test
// drive must have paid nothing; the next start shows the bought car and the mode it was played in.
// The pictures of every view stay in the test's folder (printed at the end) to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Pictures.h"
#include "RunGame.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStartCash = 6000;
constexpr int kSecondCarPrice = 4000;     // the catalogue's second car, Compact_Zest
constexpr int kSecondCarUpgrade = 1510;   // a level of the second car in the list: 1500 + 10 × 1

const std::vector<std::string> kWindowed{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2",
                                         "WRECKWAY_DEVICE_MEMORY_MB=4096"};

/// A data folder as a player's first start finds it after an earlier install: only the profile record.
void WriteProfileOnly(const fs::path& data, int cash) {
  fs::create_directories(data / "DataCache" / "P1");
  std::ofstream(data / "DataCache" / "P1" / "Profile.json")
      << R"({"cashBalance": )" << cash
      << R"(, "highGraphics": false, "totalSessionCount": 0, "sessionCountFreeRoam": 0, "sessionCountPoliceRun": 0,
            "sessionCountSurvival": 0, "sessionCountDelivery": 0, "sessionCountPlayerPolice": 0})";
}

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

/// The text after the first occurrence of `marker` (empty when it never occurs).
std::string After(const std::string& text, const std::string& marker) {
  const size_t at = text.find(marker);
  return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

/// The first vehicle template the showroom placed in a run.
std::string FirstShowroomCar(const std::string& output) {
  const std::string rest = After(output, "Player/Vehicles/");
  return rest.substr(0, rest.find('\n'));
}

// Screen boxes at 1280 × 720, y down.
struct Box {
  int x0, y0, x1, y1;
};
constexpr Box kPriceText{500, 500, 780, 552};  // the vehicle selection's price or "OWNED"
/// The green bar along the bottom of a mode card, lit on the chosen mode only (cards left to right:
/// free roam, police run, survival, delivery, police patrol).
Box ModeCardBar(int card) {
  const int centre = 180 + 230 * card;
  return {centre - 80, 570, centre + 80, 583};
}

int Near(const Picture& p, Box b, int r, int g, int b2) { return PixelsNear(p, b.x0, b.y0, b.x1, b.y1, r, g, b2); }
int Green(const Picture& p, Box b) { return Near(p, b, 64, 217, 89); }
int Red(const Picture& p, Box b) { return Near(p, b, 235, 64, 51); }
int ModeLit(const Picture& p, int card) { return Near(p, ModeCardBar(card), 46, 199, 82); }

void ExpectModeMarked(const Picture& p, int card, const char* what) {
  SCOPED_TRACE(what);
  for (int other = 0; other < 5; ++other) {
    if (other == card) EXPECT_GT(ModeLit(p, other), 1500) << "card " << other << " is marked";
    else EXPECT_LT(ModeLit(p, other), 100) << "card " << other << " is not marked";
  }
}

/// Pixels of the focus ring's amber in the box.
int Amber(const Picture& p, Box b) {
  int n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const uint8_t* c = p.At(x, y);
      n += c[0] > 200 && c[1] > 150 && c[1] < 225 && c[2] < 110;
    }
  return n;
}

/// The focus ring on all four sides of a button's box: it lies 5 to 9 pixels outside it at 720 lines.
void ExpectRingRound(const Picture& p, Box button, const char* what) {
  SCOPED_TRACE(what);
  constexpr int kOut = 9, kIn = 5;
  const int side = (button.y1 - button.y0) * 2, across = (button.x1 - button.x0) * 2;
  EXPECT_GT(Amber(p, {button.x0, button.y0 - kOut, button.x1, button.y0 - kIn}), across) << "top";
  EXPECT_GT(Amber(p, {button.x0, button.y1 + kIn, button.x1, button.y1 + kOut}), across) << "bottom";
  EXPECT_GT(Amber(p, {button.x0 - kOut, button.y0, button.x0 - kIn, button.y1}), side) << "left";
  EXPECT_GT(Amber(p, {button.x1 + kIn, button.y0, button.x1 + kOut, button.y1}), side) << "right";
}

/// What one walk leaves behind, however it was played: the purchase, the upgrade, the ad watched to its
/// end, a test drive that paid nothing and the free-roam game's cash, in the run's log and in the saves.
void ExpectTheWalkSaved(const GameRun& run, const fs::path& data) {
  const auto& session = run.report["session"];
  SCOPED_TRACE(session.dump(1));
  EXPECT_EQ(session["mode"], "FreeRoam");
  EXPECT_EQ(session["car"], "Compact_Zest");
  EXPECT_EQ(session["testDrive"], false);
  EXPECT_EQ(session["result"], "won");
  const int gameCash = session["sessionCash"].get<int>();
  EXPECT_GT(gameCash, 0) << "the crash paid in the real game";

  // In order: the purchase, the upgrade, the ad watched to its end, and the test drive left without pay.
  const std::string afterBuy = After(run.output, "OnBuyButtonClicked");
  EXPECT_NE(afterBuy.find("Adding -" + std::to_string(kSecondCarPrice) + " of cash"), std::string::npos);
  const std::string afterUpgrade = After(afterBuy, "Adding -" + std::to_string(kSecondCarUpgrade) + " of cash");
  EXPECT_FALSE(afterUpgrade.empty()) << "one upgrade level bought";
  const std::string afterAd = After(After(afterUpgrade, "OnTestDriveButtonClicked"), "HandleRewardedAdRewarded");
  EXPECT_FALSE(afterAd.empty()) << "the rewarded ad paid out its reward";
  const std::string afterTestDrive = After(afterAd, "OnReturnToMainMenuClicked");
  ASSERT_FALSE(afterTestDrive.empty());
  EXPECT_EQ(afterTestDrive.find("Adding "), afterTestDrive.find("Adding 0 of cash")) << "the test drive paid nothing";

  const fs::path saves = data / "DataCache" / "P1";
  const nlohmann::json profile = ReadProfile(data.string());
  ASSERT_TRUE(profile.is_object());
  EXPECT_EQ(profile["cashBalance"].get<int>(), kStartCash - kSecondCarPrice - kSecondCarUpgrade + gameCash);
  EXPECT_EQ(profile["sessionCountPoliceRun"], 1) << "the test drive";
  EXPECT_EQ(profile["sessionCountFreeRoam"], 1);
  const nlohmann::json car = ReadJson(saves / "Compact_Zest.json");
  ASSERT_TRUE(car.is_object()) << "the purchase is saved as the car's profile";
  EXPECT_EQ(car["speedForward"]["index"], 1);
  EXPECT_EQ(car["driveForce"]["index"], 0);
  EXPECT_EQ(car["health"]["index"], 0);
  for (const char* setup : {"tireFriction", "driveBalance", "tractionControlRatio", "boostValue", "steeringLimitRatio",
                            "steeringAssistRatio"})
    EXPECT_EQ(car[setup], -1.0) << setup << " is left as the car's own";
  EXPECT_FALSE(fs::exists(saves / "Compact_Bolt.json")) << "the test-driven car stays for sale";

}

}  // namespace

TEST(GarageE2e, ByMouseBuyUpgradeTestDriveAndPlayThenTheNextStartShowsTheBoughtCar) {
  const fs::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const fs::path data = dir / "data";
  WriteProfileOnly(data, kStartCash);
  const auto shot = [&](const char* name) { return (dir / name).string(); };
  {
    // Each tap waits out the camera's 0.3 s flight. The test drive is taken in the police run, so that
    // the menu it returns to must bring that mode back; the game after it is free roam.
    std::ofstream script(dir / "walk.txt");
    script << "2.5 screenshot " << shot("main.png") << "\n"
           << "2.6 click-on Settings Button\n"
           << "3.2 screenshot " << shot("settings.png") << "\n"
           << "3.3 click-on Back Button\n"
           << "3.8 click-on Play Button\n"
           << "4.4 screenshot " << shot("mode.png") << "\n"
           << "4.5 click-on Mode Button PoliceRun\n"
           << "5.0 click-on Next Vehicle Button\n"
           << "5.4 screenshot " << shot("for-sale.png") << "\n"
           << "5.5 click-on Buy Button\n"
           << "6.0 click-on Shop Button\n"
           << "6.6 screenshot " << shot("shop.png") << "\n"
           << "6.7 click-on Back Button\n"
           << "7.2 screenshot " << shot("bought.png") << "\n"
           << "7.3 click-on Next Button\n"
           << "7.7 screenshot " << shot("manage.png") << "\n"
           << "7.8 click-on Upgrade Button\n"
           << "8.3 click-on Top Speed Buy Button\n"
           << "8.9 screenshot " << shot("upgraded.png") << "\n"
           << "9.0 click-on Back Button\n"
           << "9.5 click-on Back Button\n"
           << "10.0 click-on Next Vehicle Button\n"
           << "10.5 click-on Test Drive Button\n"
           << "13.0 screenshot " << shot("rewarded-ad.png") << "\n"
           // the reward after 10 s starts the test drive; a hard crash would pay well in a real game
           << "23.5 click-on playArrowsButton\n"
           << "27.5 crash player 60\n"
           << "29.0 click-on pauseButton\n"
           << "30.4 screenshot " << shot("test-drive-paused.png") << "\n"
           << "30.5 click-on returnToMainMenuButton\n"
           << "32.0 screenshot " << shot("interstitial.png") << "\n"
           // back in the garage behind the interstitial's 5 s
           << "37.0 screenshot " << shot("main-again.png") << "\n"
           << "37.1 click-on Play Button\n"
           << "37.6 screenshot " << shot("mode-again.png") << "\n"
           << "37.7 click-on Mode Button FreeRoam\n"
           << "38.3 screenshot " << shot("test-driven.png") << "\n"
           << "38.4 click-on Previous Vehicle Button\n"
           << "38.9 click-on Next Button\n"
           << "39.4 click-on Next Button\n"
           // the game, behind the interstitial
           << "47.0 click-on playArrowsButton\n"
           << "51.0 crash player 60\n";
  }
  GameRun run = RunGame({"--script", (dir / "walk.txt").string(), "--data-dir", data.string(), "--game-time", "6",
                         "--seed", "1", "--exit-on-end", "--quit-after", "75"},
                        kWindowed);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_LT(run.report["simSeconds"].get<double>(), 70.0) << "the game's end ended the run";
  EXPECT_EQ(run.output.find("no widget named"), std::string::npos) << run.output;

  ExpectTheWalkSaved(run, data);

  // What the player saw on the way.
  const Picture mode = LoadPicture(shot("mode.png")), forSale = LoadPicture(shot("for-sale.png")),
                bought = LoadPicture(shot("bought.png")), ad = LoadPicture(shot("rewarded-ad.png")),
                modeAgain = LoadPicture(shot("mode-again.png")), testDriven = LoadPicture(shot("test-driven.png"));
  for (const Picture* p : {&mode, &forSale, &bought, &ad, &modeAgain, &testDriven}) ASSERT_EQ(p->width, 1280);
  ExpectModeMarked(mode, 0, "a first start offers free roam");
  EXPECT_GT(Green(forSale, kPriceText), 300) << "an affordable price is green";
  EXPECT_GT(Green(bought, kPriceText), 300) << "OWNED";
  EXPECT_GT(PixelsNear(ad, 300, 200, 980, 520, 31, 51, 87), 100000) << "the rewarded ad's card fills the screen";
  ExpectModeMarked(modeAgain, 1, "the test drive's mode is brought back");
  EXPECT_GT(Red(testDriven, kPriceText), 300) << "the test-driven car is shown again, still for sale, too dear";

  // The next start: the showroom brings the bought car, the mode selection marks free roam, the car is owned.
  {
    std::ofstream script(dir / "again.txt");
    script << "2.5 click-on Play Button\n"
           << "3.1 screenshot " << shot("next-start-mode.png") << "\n"
           << "3.2 click-on Mode Button FreeRoam\n"
           << "3.8 screenshot " << shot("next-start-car.png") << "\n"
           << "3.9 quit\n";
  }
  GameRun again = RunGame({"--script", (dir / "again.txt").string(), "--data-dir", data.string(), "--quit-after", "10"},
                          kWindowed);
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(FirstShowroomCar(again.output), "Compact_Zest") << again.output;
  const Picture nextMode = LoadPicture(shot("next-start-mode.png")), nextCar = LoadPicture(shot("next-start-car.png"));
  ASSERT_EQ(nextMode.width, 1280);
  ASSERT_EQ(nextCar.width, 1280);
  ExpectModeMarked(nextMode, 0, "the last game's mode");
  EXPECT_GT(Green(nextCar, kPriceText), 300) << "the bought car, OWNED";
  EXPECT_LT(Red(nextCar, kPriceText), 50);
  std::printf("pictures in %s\n", dir.string().c_str());
}

TEST(GarageE2e, TheSameWalkByKeysAlone) {
  const fs::path dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  const fs::path data = dir / "data";
  WriteProfileOnly(data, kStartCash);
  const auto shot = [&](const char* name) { return (dir / name).string(); };
  {
    // The first key shows the focus on Play and moves it to Settings. Each view's focus starts on its
    // first control: the main view's Play, the first mode card, the selection's next-vehicle arrow, the
    // hub's drive button, the upgrade view's first buy button.
    std::ofstream script(dir / "keys.txt");
    script << "2.5 key Down tap\n"
           << "3.0 key Return tap\n"   // settings
           << "3.5 key Escape tap\n"   // back to the main view
           << "3.9 key Up tap\n"       // Play
           << "4.2 key Return tap\n"
           << "4.7 key Right tap\n"    // the police run's card
           << "5.0 key Return tap\n"
           << "5.5 key Return tap\n"   // the second car
           << "5.9 key Down tap\n"     // its test drive (next is off for a car not owned)
           << "6.1 screenshot " << shot("keys-test-drive-focused.png") << "\n"
           << "6.2 key Left tap\n"     // buy
           << "6.5 key Return tap\n"
           << "7.1 key Down tap\n"     // next, now the car is owned
           << "7.4 key Return tap\n"
           << "7.9 key Up tap\n"       // from drive up to the hub's row, on the tuning parts
           << "8.05 key Left tap\n"    // the upgrades
           << "8.2 key Return tap\n"
           << "8.7 screenshot " << shot("keys-upgrade-focused.png") << "\n"
           << "8.8 key Return tap\n"   // one level of top speed
           << "9.4 key Escape tap\n"   // back to the hub
           << "9.9 key Escape tap\n"   // back to the selection
           << "10.5 key Return tap\n"  // the third car, too dear
           << "11.0 key Down tap\n"
           << "11.3 key Left tap\n"
           << "11.6 key Return tap\n"  // buy opens the shop instead
           << "12.1 screenshot " << shot("keys-shop.png") << "\n"
           << "12.2 key Escape tap\n"  // back to the selection
           << "12.8 key Down tap\n"    // the test drive
           << "13.1 key Return tap\n"
           << "26 key Return tap\n"    // the controls, then a crash that would pay in a real game
           << "30 crash player 60\n"
           << "31 key Escape tap\n"
           << "32 key Down tap\n"
           << "32.5 key Return tap\n"  // back to the garage, behind the interstitial
           << "39.5 key Return tap\n"  // Play
           << "39.8 key Left tap\n"    // the modes open on the marked police run: free roam is left of it
           << "40 key Return tap\n"    // free roam
           << "40.5 key Left tap\n"
           << "40.7 key Return tap\n"  // back to the bought car
           << "41.0 key Right tap\n"
           << "41.2 key Down tap\n"
           << "41.5 key Return tap\n"  // the hub
           << "42 key Return tap\n"    // drive
           << "50 key Return tap\n"
           << "54 crash player 60\n";
  }
  GameRun run = RunGame({"--script", (dir / "keys.txt").string(), "--data-dir", data.string(), "--game-time", "6",
                         "--seed", "1", "--exit-on-end", "--quit-after", "80"},
                        kWindowed);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report.is_object()) << run.output;
  EXPECT_LT(run.report["simSeconds"].get<double>(), 75.0) << "the game's end ended the run";
  EXPECT_EQ(run.output.find("Script: click"), std::string::npos) << "no pointer was used";
  ExpectTheWalkSaved(run, data);
  const std::string shopOpened = After(After(run.output, "Adding -" + std::to_string(kSecondCarUpgrade)), "OnBuyButtonClicked");
  EXPECT_EQ(shopOpened.find("Adding "), shopOpened.find("Adding 0 of cash")) << "buying a car too dear charged nothing";

  const Picture testDrive = LoadPicture(shot("keys-test-drive-focused.png")),
                upgrade = LoadPicture(shot("keys-upgrade-focused.png"));
  ASSERT_EQ(testDrive.width, 1280);
  ASSERT_EQ(upgrade.width, 1280);
  ExpectRingRound(testDrive, {656, 625, 884, 695}, "the selection's test drive");
  ExpectRingRound(upgrade, {1060, 213, 1230, 265}, "the top speed's buy button");
  EXPECT_LT(Amber(upgrade, {1060, 355, 1230, 362}), 50) << "not round the acceleration's";
  std::printf("pictures in %s\n", dir.string().c_str());
}
