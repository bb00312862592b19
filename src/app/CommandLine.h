// The program's command line: parsed into the run's Options, and the usage text.
#pragma once

#include <string>
#include <vector>

#include "session/Options.h"

/// Parses argv into `out`. False with a message in `error` for unknown flags or bad values; false with an
/// empty `error` for --help.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
/// Why this run cannot do what its options ask, in one line, or empty when it can. `displayFound` tells
/// whether there is a display to open a window on.
std::string RefusalOf(const Options& options, bool displayFound);
std::string UsageText();
