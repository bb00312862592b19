/*
 * Keeps one shared Options copy, which SetCurrent overwrites whole.
 */
#include "session/Options.h"

namespace {
Options current;
}

const Options& Options::Current() { return current; }

void Options::SetCurrent(const Options& options) { current = options; }
