// The minimap through the real program, headless, in the generated city: the session manager marks the
// city's three workshops (the ones with their zones) in the modes that have workshops, and the run report
// counts the markers by kind.
#include <gtest/gtest.h>

#include <string>

#include "RunGame.h"

TEST(MinimapRun, TheCitysWorkshopsAreMarkedAndReportedByMode) {
  const struct {
    const char* mode;
    int workshops;
    int police;  // Survival starts at five stars: its first police car comes as the countdown ends
  } cases[] = {{"FreeRoam", 3, 0}, {"Survival", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    GameRun run = RunGame({"--headless", "--play", c.mode, "--car", "0", "--autopilot", "--quit-after", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    const auto& blips = run.report["minimap"]["blips"];
    ASSERT_TRUE(blips.is_object()) << run.report.dump(1);
    EXPECT_EQ(blips.size(), 10u) << "every kind, with its count";
    EXPECT_EQ(blips["Workshop"], c.workshops);
    EXPECT_EQ(blips["PoliceCar"], c.police);
  }
}
