// Wreckway's entry point: parses the command line and hands over to the windowed or headless runner.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/HeadlessRunner.h"
#include "app/CommandLine.h"
#include "app/WindowedRunner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    if (!error.empty()) std::fprintf(stderr, "wreckway: %s\n", error.c_str());
    std::fputs(UsageText().c_str(), error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }
  InstallStopSignals();
  bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::string(driver) == "offscreen") display = true;
  if (std::string refusal = RefusalOf(options, display); !refusal.empty()) {
    std::fprintf(stderr, "wreckway: %s\n", refusal.c_str());
    return 2;
  }
  // Without a display a plain run goes on headless (a run that needs a window was refused above).
  if (options.headless || !display) {
    options.headless = true;
    return RunHeadless(options);
  }
  return RunWindowed(options);
}
