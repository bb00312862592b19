// Runs the game in an SDL2 window with OpenGL, paced to the target frame rate.
#pragma once

#include "app/CommandLine.h"

/// Returns the process exit code. Falls back to the headless runner when no window can be opened.
int RunWindowed(const Options& options);
