// The game started inside the test's own process, the way the headless program starts it (options,
// scenes, simulated clock, run report), for tests that look inside a run as it goes. Its saves go to a
// temporary folder; the engine shuts down with it.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempDataFolder.h"
#include "app/CommandLine.h"
#include "app/RunReport.h"

class InProcessGame {
 public:
  /// Parses `args` as the command line (add-ons like --headless are up to the caller) and loads the
  /// starting scene. A bad command line or an unknown scene is a test failure.
  explicit InProcessGame(const std::vector<std::string>& args);
  ~InProcessGame();
  InProcessGame(const InProcessGame&) = delete;
  InProcessGame& operator=(const InProcessGame&) = delete;

  bool started() const { return started_; }
  const Options& options() const { return options_; }
  /// One frame of the target frame rate on the simulated clock, counted in the report.
  void StepFrame();
  /// Frames until `seconds` more of game time have passed.
  void StepSeconds(double seconds);
  /// Frames until the run would quit (--quit-after).
  void RunToQuit();
  /// The report's text for people, with the scene's figures collected as at exit.
  std::string Summary();
  /// The JSON report as --report writes it at exit (the scene's figures collected); null when unwritten.
  nlohmann::json Report();

 private:
  TempDataFolder data_;
  Options options_;
  RunReport report_;
  bool started_ = false;
};
