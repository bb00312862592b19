// What one game did, kept by the session manager for the run's report. Times are seconds on the program's
// unscaled clock (simulated when headless); -1 means "not yet".
#pragma once

#include <string>
#include <vector>

struct SessionRecord {
  std::string result = "none";     // "won", "lost" or "none"
  std::vector<int> payouts;        // cash paid into the profile, once per game
  int crashCash = 0;               // cash the player's crashes earned, after the early-games bonus
  double countdownEndSeconds = -1.0;
  double gameEndSeconds = -1.0;    // the end sequence began
  double payoutSeconds = -1.0;
};
