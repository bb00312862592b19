// The short summary a headless ./play prints: what ran, how fast, and the scene's own figures. Wall-clock
// figures change from run to run, so they are matched as numbers; the rest is exact.
#include <gtest/gtest.h>

#include <regex>

#include "InProcessGame.h"

namespace {

// Plays short headless games to their end inside the test process and matches the printed summary
// line by line against regular expressions. A game must have started before RunToQuit, and its
// summary is read after that. This pattern takes the place of measured figures: digits with an
// optional fraction, no sign and no exponent.
const std::string kNumber = R"([0-9]+(\.[0-9]+)?)";

// Only text closed by a newline becomes a line, hence the separate check of the last character.
// The count is asserted before the loop indexes patterns, and regex_match must cover a whole line,
// so extra words fail.
void ExpectLines(const std::string& text, const std::vector<std::string>& patterns) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(text.back(), '\n');
  ASSERT_EQ(lines.size(), patterns.size()) << text;
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(std::regex_match(lines[i], std::regex(patterns[i]))) << lines[i];
}

}  // namespace

TEST(RunReport, TheSummarySaysWhatRanAndHowFast) {
  InProcessGame game({"--headless", "--scene", "Gallery", "--seed", "9", "--quit-after", "1.5"});
  ASSERT_TRUE(game.started());
  game.RunToQuit();
  // 1.5 s at 60 frames per second of game time gives exactly 90 frames, however fast the machine
  // is.
  ExpectLines(game.Summary(),
              {R"(Wreckway ran scene Gallery \(seed 9\) for 1\.5 s: 90 frames at )" + kNumber +
                   " frames per second of wall time",
               "  frame work: median " + kNumber + " ms, p99 " + kNumber + " ms; peak memory " + kNumber + " MB"});
}

TEST(RunReport, TheSummaryOfADriveAddsThePlayersCarAndTheCity) {
  InProcessGame game({"--headless", "--scene", "Testing", "--autopilot", "--seed", "1", "--quit-after", "3"});
  ASSERT_TRUE(game.started());
  game.RunToQuit();
  ExpectLines(game.Summary(),
              {R"(Wreckway ran scene Testing \(seed 1\) for 3 s: 180 frames at )" + kNumber +
                   " frames per second of wall time",
               "  frame work: median " + kNumber + " ms, p99 " + kNumber + " ms; peak memory " + kNumber + " MB",
               "  player's car: " + kNumber + " m driven, top speed " + kNumber +
                   " km/h, stuck 0 s, 0 rollovers, upright at the end",
               "  city: 16 waypoint lines, 409 navigation polygons built in " + kNumber + " ms"});
}
