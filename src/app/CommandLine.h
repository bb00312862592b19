// The program's command line: parsed into the run's Options, and the usage text.
#pragma once

#include <string>
#include <vector>

#include "session/Options.h"

/// Parses argv into `out`. False with a message in `error` for unknown flags or bad values.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string UsageText();
