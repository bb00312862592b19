#include "app/WindowedRunner.h"

#include "app/HeadlessRunner.h"
#include "platform/core/Log.h"

// Stand-in until the window and renderer land: runs the same game headless.
int RunWindowed(const Options& options) {
  Log::Warning("No window yet: running headless");
  Options headless = options;
  headless.headless = true;
  return RunHeadless(headless);
}
