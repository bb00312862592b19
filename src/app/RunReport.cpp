/*
 * Collects the cost of each frame and turns it into a JSON report and a few lines of text. Begin
 * comes first, since it copies the options, drops old samples and starts the wall clock; each
 * AddFrame then stores a sample and moves the end of the run forward. Write and Summary both call
 * Build afresh, so figures such as peak memory are those of the moment they are called.
 */
#include "app/RunReport.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/RunStats.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

double PeakRssMb() {
  // Starts at zero, the figure reported if getrusage fails and leaves it alone.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The steady clock does not jump when the system time is set, but its epoch is arbitrary: only the
// difference of two readings means anything.
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void RunReport::Begin(const Options& options) {
  options_ = options;
  frameMs_.clear();
  // Room for 16384 frames, about four and a half minutes at 60 per second, before the vector has
  // to grow in the middle of a measured run.
  frameMs_.reserve(1 << 14);
  wallStart_ = WallSeconds();
}

void RunReport::AddFrame(double workSeconds) {
  frameMs_.push_back(static_cast<float>(workSeconds * 1000.0));
  // Taken at each frame, so the work of finishing the run is not counted in its wall time.
  wallEnd_ = WallSeconds();
}

// Takes a copy because nth_element reorders the values, and the caller's samples must stay in
// frame order.
double Percentile(std::vector<float> v, double p) {
  if (v.empty()) return 0.0;
  const double last = static_cast<double>(v.size() - 1);
  // Adding 0.5 before the cast rounds to the nearest index: ten values at p 0.5 give 4.5 + 0.5,
  // index 5. The clamp holds p = 1 (9.5) to the last index, 9.
  const auto i = static_cast<std::ptrdiff_t>(std::clamp(p * last + 0.5, 0.0, last));
  std::nth_element(v.begin(), v.begin() + i, v.end());
  return v[static_cast<size_t>(i)];
}

namespace {
// The half is added away from zero because the cast truncates: -1.2346 becomes -1235.1, then
// -1235, then -1.235.
double Round3(double v) { return static_cast<double>(static_cast<long long>(v * 1000.0 + (v >= 0 ? 0.5 : -0.5))) / 1000.0; }
}  // namespace

JsonValue RunReport::Build() const {
  JsonValue r = JsonValue::Object();
  // With no frames added the difference can be negative; the floor keeps the division below
  // finite.
  double wall = std::max(1e-9, wallEnd_ - wallStart_);
  r["scene"] = SceneManager::activeSceneName();
  r["seed"] = options_.seed;
  r["headless"] = options_.headless;
  r["simSeconds"] = Round3(Time::unscaledTime());
  r["gameSeconds"] = Round3(Time::time());
  r["frames"] = frameMs_.size();
  r["wallSeconds"] = Round3(wall);
  r["framesPerWallSecond"] = Round3(static_cast<double>(frameMs_.size()) / wall);
  float maxMs = frameMs_.empty() ? 0.0f : *std::max_element(frameMs_.begin(), frameMs_.end());
  r["frameMs"] = {{"median", Round3(Percentile(frameMs_, 0.5))},
                  {"p99", Round3(Percentile(frameMs_, 0.99))},
                  {"max", Round3(maxMs)}};
  r["peakRssMb"] = Round3(PeakRssMb());
  // Sections land at the top level beside the fixed keys, where Summary looks for "player",
  // "session" and the others.
  for (const auto& [key, value] : RunStats::Get().Members()) r[key] = value;
  return r;
}

bool RunReport::Write(const std::string& path) const {
  // Written beside the target and renamed over it, so a failed write leaves an earlier report
  // whole.
  std::string tmp = path + ".partial";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << Build().Dump(2) << "\n";
    // Pushes buffered text out before the check, so that a full disk shows up in the stream's
    // state. The enclosing block closes the file before the rename.
    out.flush();
    if (!out) {
      Log::Error("Could not write the run report to " + path);
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("Could not write the run report to " + path);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

std::string RunReport::Summary() const {
  const JsonValue r = Build();
  // A figure of the report, 0 (or false) when a section lacks it.
  auto number = [](const JsonValue* section, const char* name) {
    // A null section counts as lacking, so the result of Find can be passed in unchecked.
    const JsonValue* v = section ? section->Find(name) : nullptr;
    return v && v->AsNumber() ? *v->AsNumber() : 0.0;
  };
  auto whole = [](const JsonValue* section, const char* name) {
    const JsonValue* v = section ? section->Find(name) : nullptr;
    return v && v->AsInteger() ? *v->AsInteger() : 0;
  };
  const JsonValue* scene = r.Find("scene");
  const JsonValue* frameMs = r.Find("frameMs");
  std::ostringstream s;
  s << "Wreckway ran scene " << (scene && scene->AsString() ? *scene->AsString() : "") << " (seed " << options_.seed
    << ") for " << number(&r, "simSeconds") << " s: " << whole(&r, "frames") << " frames at "
    << number(&r, "framesPerWallSecond") << " frames per second of wall time\n";
  s << "  frame work: median " << number(frameMs, "median") << " ms, p99 " << number(frameMs, "p99")
    << " ms; peak memory " << number(&r, "peakRssMb") << " MB\n";
  if (const JsonValue* p = r.Find("player")) {
    // A missing "upright" prints as "not upright".
    const JsonValue* upright = p->Find("upright");
    s << "  player's car: " << number(p, "distanceMeters") << " m driven, top speed " << number(p, "maxSpeedKmh")
      << " km/h, stuck " << number(p, "secondsStuck") << " s, " << whole(p, "rollovers") << " rollovers, "
      << (upright && upright->AsBool().value_or(false) ? "upright" : "not upright") << " at the end\n";
  }
  if (const JsonValue* g = r.Find("session")) {
    const JsonValue* mode = g->Find("mode");
    const JsonValue* result = g->Find("result");
    s << "  game: " << (mode && mode->AsString() ? *mode->AsString() : "") << ", "
      << (result && result->AsString() ? *result->AsString() : "none") << ", $" << whole(g, "sessionCash")
      << " earned\n";
  }
  // Depends on the menu time: a run that never showed the menu prints no start line, even though
  // its first frame was timed.
  if (const JsonValue* start = r.Find("startup"); start && start->Find("menuSeconds")) {
    s << "  start: first frame after " << number(start, "firstFrameSeconds") << " s, menu after "
      << number(start, "menuSeconds") << " s";
    if (start->Find("gameSceneSeconds")) s << ", the game's scene " << number(start, "gameSceneSeconds") << " s after its request";
    s << "\n";
  }
  if (const JsonValue* w = r.Find("world")) {
    s << "  city: " << whole(w, "waypointLines") << " waypoint lines, " << whole(w, "navPolys")
      << " navigation polygons built in " << number(w, "navBuildMs") << " ms\n";
  }
  return s.str();
}
