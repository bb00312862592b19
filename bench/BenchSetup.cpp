// The benchmarks run the game's own content, registered as the program does at start (before main, since
// the benchmark library supplies main; everything it touches is made on first use).
#include "content/GameContent.h"

namespace {
const bool registered = [] {
  RegisterGameContent();
  return true;
}();
}  // namespace
