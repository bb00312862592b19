// Calls into parts of the game that are not built yet (the wanted level, traffic, the mode managers, the
// minimap, panels and tires, effects, ads, the review prompt, achievements, the car setup). Each call site
// goes through Skip, which logs once per run what was left out and why, so the piece that arrives later
// finds every place it is expected by looking for this helper.
#pragma once

#include <string_view>

class LaterFeature {
 public:
  /// Logs "Skipped <call>: <feature> is not in the game yet" the first time this call site is skipped.
  static void Skip(std::string_view call, std::string_view feature);
  /// Logs `text` the first time it is asked for in this run (a scene that lacks a manager it could use).
  static void LogOnce(std::string_view text);
  /// Forgets what was logged, so each test sees its own first skip.
  static void ForgetLogged();
};
