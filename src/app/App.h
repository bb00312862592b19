// What every run does before and after its frames: logging, data folder, seed, scenes, and the report.
#pragma once

#include "app/CommandLine.h"
#include "app/RunReport.h"

/// Sets up the engine and registers the game's scenes; loads the starting scene. False when the starting
/// scene is unknown (logged).
bool StartGame(const Options& options, bool headless);
/// Writes the report when asked, prints the summary when asked, shuts the engine down.
int FinishGame(const Options& options, const RunReport& report);
/// True when the run should end (quit requested or --quit-after reached).
bool ShouldQuit(const Options& options);
