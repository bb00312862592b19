/*
 * Turns the program's arguments into Options in two stages. ParseOptions checks the flags one by
 * one in the order given and stops at the first it cannot take; RefusalOf then judges
 * combinations, such as a car index against the list of the chosen mode. Fields are written as
 * they are read, so after a false return the struct keeps whatever came before the bad flag.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

#include "data/Catalogue.h"
#include "data/GameMode.h"
#include "data/RecordFields.h"

namespace {

// The whole string must be the number: from_chars stops at the first character it cannot use, so
// "2.5s" fails on p == end. It also reads "inf" and "nan", which isfinite turns away.
bool ParseDouble(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// Overflow of T is an error, as is a minus sign when T is unsigned. On "12abc" `out` is already 12
// when false is returned, so callers must heed the result.
template <class T>
bool ParseInt(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

std::string UsageText() {
  return "usage: wreckway [--headless] [--data-dir DIR] [--seed N] [--log FILE] [--scene NAME|INDEX]\n"
         "                [--quit-after S] [--play MODE --car INDEX] [--autopilot] [--game-time S]\n"
         "                [--exit-on-end] [--report FILE] [--summary] [--screenshot FILE --at S]\n"
         "                [--script FILE] [--size WxH] [--parked-cars N] [--wanted N] [--dev]\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves `i` past it, so that the loop does
    // not read it as a flag: "--log --dev" logs to a file named "--dev".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--exit-on-end") {
      o.exitOnEnd = true;
    } else if (a == "--dev") {
      o.developmentKeys = true;
    } else if (a == "--summary") {
      o.summary = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--log") {
      if (!value(o.logFile)) return false;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--play") {
      if (!value(o.play)) return false;
    } else if (a == "--report") {
      if (!value(o.report)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // The comma sets the message first and then gives false to the return.
      if (!ParseInt(v, o.seed)) return error = "--seed takes a whole number, not " + v, false;
    } else if (a == "--parked-cars") {
      if (!value(v)) return false;
      if (!ParseInt(v, o.parkedCars) || o.parkedCars < 0 || o.parkedCars > 500)
        return error = "--parked-cars takes a count from 0 to 500, not " + v, false;
    } else if (a == "--wanted") {
      if (!value(v)) return false;
      if (!ParseInt(v, o.wanted) || o.wanted < 0 || o.wanted > 5)
        return error = "--wanted takes a wanted level from 0 to 5, not " + v, false;
    } else if (a == "--car") {
      if (!value(v)) return false;
      if (!ParseInt(v, o.car) || o.car < 0) return error = "--car takes an index of 0 or more, not " + v, false;
    } else if (a == "--quit-after" || a == "--game-time" || a == "--at") {
      if (!value(v)) return false;
      // One check serves three flags; `a` then picks the field that receives the seconds.
      double d;
      if (!ParseDouble(v, d) || d < 0) return error = a + " takes seconds (0 or more), not " + v, false;
      (a == "--quit-after" ? o.quitAfter : a == "--game-time" ? o.gameTime : o.screenshotAt) = d;
    } else if (a == "--size") {
      if (!value(v)) return false;
      // "1280x720" splits into 1280 and 720. Only the first x splits, so "1280x720x2" leaves
      // "720x2", which ParseInt refuses.
      size_t x = v.find('x');
      if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) || !ParseInt(v.substr(x + 1), o.height) ||
          o.width < 64 || o.height < 64 || o.width > 16384 || o.height > 16384) {
        return error = "--size takes WIDTHxHEIGHT, not " + v, false;
      }
    } else if (a == "--help" || a == "-h") {
      error = "";
      return false;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  // Names must match exactly, capitals included.
  if (!o.play.empty()) {
    static const char* modes[] = {"FreeRoam", "PoliceRun", "Survival", "Delivery", "PlayerPolice"};
    bool known = false;
    for (const char* m : modes) known |= o.play == m;
    if (!known) return error = "--play takes FreeRoam, PoliceRun, Survival, Delivery or PlayerPolice, not " + o.play, false;
  }
  // "--at" refuses negative times, so one below zero means the flag was not given. Waiting until
  // the loop is over lets "--at" stand before or after "--screenshot".
  if (!o.screenshot.empty() && o.screenshotAt < 0) o.screenshotAt = 2.0;
  return true;
}

std::string RefusalOf(const Options& o, bool displayFound) {
  // A game asked for straight away needs a car of that mode's list.
  if (!o.play.empty()) {
    // Stands only if the enum lacks the name; ParseOptions has already limited the spellings.
    GameMode mode = GameMode::FreeRoam;
    if (auto named = EnumFromName<GameMode>(o.play)) mode = *named;
    const int cars = Catalogue::CarCountOfMode(mode);
    // Indices start at 0: with 8 cars, 7 passes and 8 is refused with "0 to 7".
    if (o.car >= cars)
      return "--car " + std::to_string(o.car) + ": the cars of " + o.play + " are numbered 0 to " +
             std::to_string(cars - 1);
  }
  // A practice wanted level belongs to the police run alone.
  if (o.wanted >= 0 && o.play != "PoliceRun")
    return "--wanted " + std::to_string(o.wanted) + " starts a police run at that level: it needs --play PoliceRun" +
           (o.play.empty() ? std::string() : ", not " + o.play);
  // Pictures need a window; scripted input runs headless as well.
  if (!o.screenshot.empty()) {
    if (o.headless) return "--screenshot needs a window: a headless run opens none";
    if (!displayFound)
      return "--screenshot needs a window and there is no display (DISPLAY, WAYLAND_DISPLAY or "
             "SDL_VIDEODRIVER=offscreen)";
  }
  return {};
}
