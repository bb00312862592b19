/*
 * Runs the game inside the test process. The constructor parses the options and starts the game;
 * StepFrame then advances the simulated clock and times the frame, and the longer steppers loop on
 * it. Summary and Report collect the scene's figures before they read the report.
 */
#include "InProcessGame.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "scenes/Scenes.h"

InProcessGame::InProcessGame(const std::vector<std::string>& args) {
  std::vector<std::string> all = args;
  all.insert(all.end(), {"--data-dir", data_.path().string()});
  std::string error;
  if (!ParseOptions(all, options_, error)) {
    ADD_FAILURE() << "bad command line: " << error;
    // Leaves started_ false, and the report is never begun.
    return;
  }
  Log::SetConsole(false);
  started_ = StartGame(options_, true);
  if (!started_) ADD_FAILURE() << "the game did not start";
  report_.Begin(options_);
}

InProcessGame::~InProcessGame() {
  Engine::Shutdown();
  Log::Flush();
}

void InProcessGame::StepFrame() {
  // The floor of 1 keeps a zero or negative target rate from dividing by zero or turning the clock
  // back.
  Engine::simulatedClock()->Advance(1.0 / std::max(1, Application::targetFrameRate));
  // The report gets the real time the frame took to compute, not the simulated step.
  const double start = WallSeconds();
  Engine::Frame();
  report_.AddFrame(WallSeconds() - start);
}

void InProcessGame::StepSeconds(double seconds) {
  const double end = Time::unscaledTime() + seconds - 1e-9;
  while (Time::unscaledTime() < end) StepFrame();
}

void InProcessGame::RunToQuit() {
  while (!ShouldQuit(options_)) StepFrame();
}

std::string InProcessGame::Summary() {
  CollectRunStats();
  return report_.Summary();
}

nlohmann::json InProcessGame::Report() {
  CollectRunStats();
  const std::string path = (data_.path() / "report.json").string();
  if (!report_.Write(path)) return nullptr;
  std::ifstream in(path);
  // With exceptions off, bad JSON comes back as a discarded value, which is turned into null
  // below.
  nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  return report.is_discarded() ? nlohmann::json() : report;
}
