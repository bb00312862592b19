/*
 * Builds car specs in two layers: a table row for the body style gives defaults, then a JSON file
 * overrides single fields. LoadFolder lists and sorts the files, reads each one and hands its text
 * to FromJson, which picks the row before it reads any numbers. Failures go as text lines into the
 * caller's problems list and cost one car, unless the folder itself cannot be listed. The order
 * inside FromJson matters, because wheelbase and brake force are derived from values read just
 * before them.
 */
#include "content/vehicles/VehicleSpec.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/core/Assets.h"
#include "platform/core/JsonDocument.h"
#include "platform/core/JsonFields.h"
#include "platform/sdk/AtomicFile.h"

namespace {

// Rows are filled by position, so these fields must match the table's order. wheelbaseShare is a
// part of the length, not metres: a sedan's 0.60 of 4.70 m gives 2.82 m.
struct StyleRow {
  BodyStyle style;
  const char* name;
  float length, width, height, wheelRadius, wheelWidth, wheelbaseShare, clearance;
  float mass, speed, reverse, force, steer, maxDamage, addDistance, addHeight;
};

// Shapes and driving values by style. Heavy bodies get more damage capacity and a camera further back.
constexpr StyleRow kStyles[] = {
    {BodyStyle::Compact, "compact", 3.75f, 1.70f, 1.48f, 0.30f, 0.20f, 0.66f, 0.16f, 1000, 42, 13, 3900, 34, 700, -0.3f, -0.1f},
    {BodyStyle::Hatchback, "hatchback", 4.10f, 1.76f, 1.46f, 0.32f, 0.21f, 0.64f, 0.16f, 1150, 46, 13, 4400, 33, 750, 0.0f, 0.0f},
    {BodyStyle::Sedan, "sedan", 4.70f, 1.82f, 1.44f, 0.34f, 0.23f, 0.60f, 0.17f, 1400, 52, 14, 5200, 32, 800, 0.0f, 0.0f},
    {BodyStyle::Suv, "suv", 4.75f, 1.94f, 1.78f, 0.39f, 0.26f, 0.60f, 0.24f, 1900, 47, 13, 6600, 31, 1000, 0.6f, 0.35f},
    {BodyStyle::Van, "van", 5.10f, 1.98f, 2.10f, 0.36f, 0.24f, 0.62f, 0.18f, 2100, 40, 12, 6300, 30, 1100, 1.0f, 0.6f},
    {BodyStyle::Pickup, "pickup", 5.35f, 1.98f, 1.84f, 0.40f, 0.27f, 0.62f, 0.26f, 2000, 46, 13, 6900, 30, 1050, 0.8f, 0.4f},
    {BodyStyle::Sports, "sports", 4.45f, 1.92f, 1.22f, 0.34f, 0.27f, 0.59f, 0.12f, 1300, 68, 15, 7600, 30, 650, -0.4f, -0.2f},
    {BodyStyle::Muscle, "muscle", 4.85f, 1.92f, 1.36f, 0.36f, 0.28f, 0.58f, 0.15f, 1600, 61, 15, 7900, 30, 850, 0.0f, 0.0f},
    {BodyStyle::Truck, "truck", 6.60f, 2.25f, 2.95f, 0.46f, 0.30f, 0.58f, 0.26f, 4500, 34, 10, 9500, 28, 1500, 2.2f, 1.2f},
};

// A style without a row gets the sedan's, so index 2 must follow if rows are moved.
const StyleRow& RowOf(BodyStyle style) {
  for (const StyleRow& r : kStyles) {
    if (r.style == style) return r;
  }
  return kStyles[2];
}

// ForStyle and FromJson both apply it with a floor of 7000 N; a 2100 kg van gets 10500 N.
constexpr float kBrakeNewtonsPerKilogram = 5.0f;

}  // namespace

const char* VehicleSpec::StyleName(BodyStyle style) { return RowOf(style).name; }

// The match is exact, including case, and out stays untouched when it fails.
bool VehicleSpec::ParseStyle(const std::string& name, BodyStyle& out) {
  for (const StyleRow& r : kStyles) {
    if (name == r.name) {
      out = r.style;
      return true;
    }
  }
  return false;
}

// Fields without a column, such as paint, tireFriction and suspensionDistance, keep the struct's
// own defaults.
VehicleSpec VehicleSpec::ForStyle(BodyStyle style) {
  const StyleRow& r = RowOf(style);
  VehicleSpec s;
  s.style = style;
  s.length = r.length;
  s.width = r.width;
  s.height = r.height;
  s.wheelRadius = r.wheelRadius;
  s.wheelWidth = r.wheelWidth;
  s.wheelbase = r.length * r.wheelbaseShare;
  s.groundClearance = r.clearance;
  s.mass = r.mass;
  s.maxSpeedForward = r.speed;
  s.maxSpeedReverse = r.reverse;
  s.maxDriveForce = r.force;
  // Brakes that stop every body alike: 7000 N up to 1400 kg, then 5 N per kilogram.
  s.maxBrakeForce = std::max(7000.0f, r.mass * kBrakeNewtonsPerKilogram);
  s.maxSteeringAngle = r.steer;
  s.maxDamage = r.maxDamage;
  s.addToDistance = r.addDistance;
  s.addToHeight = r.addHeight;
  // Springs carry the body: about 1.6 Hz for every mass, damped near a third of critical.
  s.suspensionSpring = std::round(r.mass * 0.25f * 100.0f);
  // The quarter is one wheel's share of the mass: a 1400 kg sedan gets a spring of 35000 and a
  // damper of 2800.
  s.suspensionDamper = std::round(r.mass * 0.25f * 8.0f);
  return s;
}

// out is written only at the end, so a false return leaves the caller's spec as it was.
bool VehicleSpec::FromJson(const std::string& text, const std::string& sourceName, VehicleSpec& out,
                           std::vector<std::string>& problems) {
  const std::optional<JsonDocument> doc = JsonDocument::Parse(text);
  if (!doc || !doc->Root().IsObject()) {
    problems.push_back(sourceName + ": not a JSON object; the car is left out");
    return false;
  }
  const JsonNode j = doc->Root();
  const std::string* nameText = j.Member("name").AsString();
  if (!nameText || nameText->empty()) {
    problems.push_back(sourceName + ": field \"name\" is missing or not a text; the car is left out");
    return false;
  }
  const std::string name = *nameText;
  // The name becomes the last part of a template path, where a slash would add a level.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
    problems.push_back(sourceName + ": field \"name\" may not hold a slash; the car is left out");
    return false;
  }
  BodyStyle style;
  const std::string* styleText = j.Member("style").AsString();
  if (!styleText || !ParseStyle(*styleText, style)) {
    problems.push_back(sourceName + ": field \"style\" is missing or unknown; the car is left out");
    return false;
  }
  // Must precede the field reads: whatever the file omits keeps the value set here.
  VehicleSpec s = ForStyle(style);
  s.name = name;
  JsonFields f(j, sourceName, problems, '"');
  f.Flag("police", s.police);
  f.Colour("paint", s.paint);
  f.Colour("trim", s.trim);
  f.Number("length", s.length, 2.5f, 12.0f);
  f.Number("width", s.width, 1.2f, 3.0f);
  f.Number("height", s.height, 0.9f, 4.0f);
  f.Number("wheelRadius", s.wheelRadius, 0.2f, 0.8f);
  f.Number("wheelWidth", s.wheelWidth, 0.1f, 0.6f);
  // Sits between the reads of length and wheelbase, so a new length scales the wheelbase unless
  // the file sets one: a sedan of 5.0 m gets 3.0 m, not 2.82 m.
  if (!f.Find("length").IsMissing() && f.Find("wheelbase").IsMissing()) s.wheelbase = s.length * RowOf(style).wheelbaseShare;
  f.Number("wheelbase", s.wheelbase, 1.5f, 9.0f);
  f.Number("groundClearance", s.groundClearance, 0.05f, 0.6f);
  f.Number("mass", s.mass, 200.0f, 40000.0f);
  f.Number("maxSpeedForward", s.maxSpeedForward, 1.0f, 150.0f);
  f.Number("maxSpeedReverse", s.maxSpeedReverse, 1.0f, 60.0f);
  f.Number("maxDriveForce", s.maxDriveForce, 1.0f, 100000.0f);
  // A car file that sets its mass and not its brakes brakes for that mass.
  if (!f.Find("mass").IsMissing() && f.Find("maxBrakeForce").IsMissing())
    s.maxBrakeForce = std::max(7000.0f, s.mass * kBrakeNewtonsPerKilogram);
  f.Number("maxBrakeForce", s.maxBrakeForce, 100.0f, 200000.0f);
  f.Number("maxSteeringAngle", s.maxSteeringAngle, 5.0f, 60.0f);
  f.Number("tireFriction", s.tireFriction, 0.0f, 5.0f);
  f.Number("suspensionDistance", s.suspensionDistance, 0.05f, 0.8f);
  f.Number("suspensionSpring", s.suspensionSpring, 1000.0f, 1000000.0f);
  f.Number("suspensionDamper", s.suspensionDamper, 10.0f, 100000.0f);
  f.Number("impactInterval", s.impactInterval, 0.0f, 5.0f);
  f.Number("maxDamage", s.maxDamage, 1.0f, 100000.0f);
  f.Number("addToDistance", s.addToDistance, -10.0f, 20.0f);
  f.Number("addToHeight", s.addToHeight, -10.0f, 20.0f);
  // The wheels must fit under the body: keep the wheelbase inside the length.
  if (s.wheelbase > s.length - 2.0f * s.wheelRadius) {
    f.Problem("wheelbase", "leaves no room for the wheels; the style's wheelbase is used");
    // With length 4.70 and wheel radius 0.34 the limit is 4.02 m, so a wheelbase of 4.5 m falls
    // back to 2.82 m. The share is applied to the length now in force, which the file may have
    // changed.
    s.wheelbase = s.length * RowOf(style).wheelbaseShare;
  }
  out = std::move(s);
  return true;
}

std::vector<VehicleSpec> VehicleSpec::LoadFolder(const std::string& folder, std::vector<std::string>& problems) {
  namespace fs = std::filesystem;
  std::vector<VehicleSpec> out;
  std::error_code ec;
  std::vector<fs::path> files;
  // The error_code forms report failure through ec instead of throwing, so ec is tested on each
  // round and again after the loop.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  if (ec) {
    problems.push_back(folder + ": cannot list the car files (" + ec.message() + ")");
    return out;
  }
  // Directory order is unspecified; sorting fixes it, and with it which of two duplicates is kept.
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    const FileText file = AtomicFile::ReadFile(p, kMaxFileBytes, FileLinks::Follow);
    if (!file) {
      problems.push_back(p.filename().string() + ": cannot be read (" + file.error + "); the car is left out");
      continue;
    }
    VehicleSpec spec;
    if (!FromJson(file.text, p.filename().string(), spec, problems)) continue;
    // Name and police flag together form the key, since the two kinds have different path
    // prefixes. The earlier file wins.
    const bool duplicate = std::any_of(out.begin(), out.end(), [&](const VehicleSpec& o) {
      return o.name == spec.name && o.police == spec.police;
    });
    if (duplicate) {
      problems.push_back(p.filename().string() + ": a car named \"" + spec.name + "\" exists already; left out");
      continue;
    }
    out.push_back(std::move(spec));
  }
  return out;
}

std::string VehicleSpec::AssetsFolder() { return Assets::Path("vehicles").string(); }
