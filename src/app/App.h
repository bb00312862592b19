// What every run does before and after its frames: logging, data folder, seed, scenes, and the report.
#pragma once

#include "app/CommandLine.h"
#include "app/RunReport.h"

/// Sets up the engine and registers the game's scenes; loads the starting scene. False (logged) when the
/// log file cannot be opened, another game holds the data folder, or the starting scene is unknown.
bool StartGame(const Options& options, bool headless);
/// SIGINT and SIGTERM end the run as a quit does (the report is written); a second one ends it at once.
void InstallStopSignals();
/// Writes the report when asked, prints the summary when asked, shuts the engine down.
int FinishGame(const Options& options, const RunReport& report);
/// True when the run should end (quit requested or --quit-after reached).
bool ShouldQuit(const Options& options);
