// Runs the game with no window and no sound on the simulated clock, one target frame per frame, as fast
// as the machine allows.
#pragma once

#include "app/CommandLine.h"

int RunHeadless(const Options& options);
