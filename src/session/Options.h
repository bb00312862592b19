// The settings of this run as the command line gives them. The program sets them once at start; scenes
// and managers read them through Options::Current().
#pragma once

#include <cstdint>
#include <string>

struct Options {
  bool headless = false;
  std::string dataDir;
  uint64_t seed = 1;
  std::string logFile;
  std::string scene;          // name or build index; empty: the first scene
  double quitAfter = -1.0;    // seconds (simulated when headless); < 0: run until quit
  std::string play;           // FreeRoam | PoliceRun | Survival | Delivery | PlayerPolice
  int car = -1;
  bool autopilot = false;
  double gameTime = -1.0;
  int wanted = -1;            // the police run's starting wanted level (0-5); < 0: none given
  bool exitOnEnd = false;
  bool developmentKeys = false;  // --dev: the testing shortcuts of the menu (M: back to free roam)
  std::string report;
  bool summary = false;       // print a short human summary of the report at exit
  std::string screenshot;
  double screenshotAt = -1.0;
  std::string script;
  int parkedCars = -1;        // the Testing scene's parked cars; < 0: its default
  int width = 1280;
  int height = 720;

  /// The run's settings (defaults until the program sets them).
  static const Options& Current();
  static void SetCurrent(const Options& options);
};

