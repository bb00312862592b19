// Reading "city.json": each field is checked on its own, so one bad value costs only that value.

#include "city/CityConfig.h"

#include <cmath>
#include <optional>

#include "platform/core/JsonDocument.h"
#include "platform/core/JsonFields.h"
#include "platform/sdk/AtomicFile.h"

namespace {

// The city's own kinds of field on top of the shared checks.
struct Reader : JsonFields {
  Reader(JsonNode object, const std::string& source, std::vector<std::string>& problems)
      : JsonFields(object, source, problems) {}

  // Both tests must pass: the node has to be of kind Int and has to convert to an unsigned value.
  // Otherwise `value` keeps what it held, and the problem line quotes that number.
  void Seed(const char* field, std::uint64_t& value) {
    const JsonNode v = Find(field);
    if (v.IsMissing()) return;
    const std::optional<unsigned long long> seed = v.AsUnsigned();
    if (v.kind() == JsonNode::Kind::Int && seed) {
      value = *seed;
    } else {
      Problem(field, "must be a whole number of zero or more; using " + std::to_string(value));
    }
  }

  // Good entries are gathered in a local list that replaces `colours` only if at least one was
  // read. From [[1,0,0],[2,0,0],[0,0,1]] the first and last are kept and entry [1] is reported. An
  // empty or wholly bad list leaves `colours` untouched, so FillDefaultColours can still fill it
  // afterwards.
  void Colours(const char* field, std::vector<glm::vec3>& colours) {
    const JsonNode list = Find(field);
    if (list.IsMissing()) return;
    if (!list.IsArray()) {
      Problem(field, "must be a list of [r, g, b] colours; using the defaults");
      return;
    }
    std::vector<glm::vec3> read;
    for (std::size_t i = 0; i < list.Size(); ++i) {
      const JsonNode c = list.At(i);
      bool ok = c.IsArray() && c.Size() == 3;
      glm::vec3 colour(0.0f);
      // The loop ends at the first bad channel, and it never starts for an entry that is not a
      // list of exactly three, so no missing channel is asked for.
      for (int k = 0; ok && k < 3; ++k) {
        const std::optional<double> channel = c.At(static_cast<std::size_t>(k)).AsNumber();
        ok = channel && std::isfinite(*channel) && *channel >= 0.0 && *channel <= 1.0;
        if (ok) colour[k] = static_cast<float>(*channel);
      }
      if (!ok) {
        Problem(std::string(field) + "[" + std::to_string(i) + "]",
                "must be [r, g, b] with each from 0 to 1; skipped");
        continue;
      }
      read.push_back(colour);
    }
    if (!read.empty()) colours = read;
  }
};

}  // namespace

// Each list is judged on its own, so a file may set the walls and still get the default roofs. A
// list with entries is left alone, which makes a second call harmless.
void CityConfig::FillDefaultColours() {
  if (wallColours.empty()) {
    wallColours = {{0.82f, 0.78f, 0.70f}, {0.70f, 0.52f, 0.42f}, {0.55f, 0.60f, 0.66f}, {0.90f, 0.86f, 0.78f},
                   {0.62f, 0.40f, 0.33f}, {0.46f, 0.50f, 0.56f}, {0.85f, 0.70f, 0.50f}, {0.68f, 0.72f, 0.62f}};
  }
  if (windowColours.empty()) {
    windowColours = {{0.22f, 0.32f, 0.42f}, {0.30f, 0.42f, 0.52f}, {0.18f, 0.24f, 0.30f}, {0.55f, 0.62f, 0.66f}};
  }
  if (roofColours.empty()) {
    roofColours = {{0.28f, 0.28f, 0.30f}, {0.36f, 0.33f, 0.30f}, {0.22f, 0.25f, 0.28f}};
  }
}

// Works in three steps: each field against its own range, then fields against each other, then the
// default colours. Each step can only correct the config, so the caller gets one back whatever the
// text holds, with the reasons added to `problems`.
CityConfig CityConfig::FromJson(const std::string& text, const std::string& sourceName,
                                std::vector<std::string>& problems) {
  CityConfig config;
  const std::optional<JsonDocument> doc = JsonDocument::Parse(text);
  // The first test guards the second: Root() is only asked for when parsing gave a document.
  if (!doc || !doc->Root().IsObject()) {
    problems.push_back(sourceName + ": not a JSON object; using the default city");
    config.FillDefaultColours();
    return config;
  }
  Reader r(doc->Root(), sourceName, problems);
  r.Seed("seed", config.seed);
  r.Int("blocksX", config.blocksX, 2, 16);
  r.Int("blocksZ", config.blocksZ, 2, 16);
  r.Number("blockSize", config.blockSize, 50.0f, 200.0f);
  r.Number("roadWidth", config.roadWidth, 8.0f, 20.0f);
  r.Number("sidewalkWidth", config.sidewalkWidth, 1.0f, 8.0f);
  r.Number("kerbHeight", config.kerbHeight, 0.0f, 0.3f);
  r.Number("margin", config.margin, 0.0f, 500.0f);
  r.Number("wallHeight", config.wallHeight, 0.5f, 20.0f);
  r.Number("lotMinSize", config.lotMinSize, 8.0f, 80.0f);
  r.Number("lotMaxSize", config.lotMaxSize, 8.0f, 120.0f);
  r.Number("buildingSetback", config.buildingSetback, 0.0f, 10.0f);
  r.Number("minBuildingHeight", config.minBuildingHeight, 3.0f, 300.0f);
  r.Number("maxBuildingHeight", config.maxBuildingHeight, 3.0f, 300.0f);
  r.Number("floorHeight", config.floorHeight, 2.5f, 6.0f);
  r.Colours("wallColours", config.wallColours);
  r.Colours("windowColours", config.windowColours);
  r.Colours("roofColours", config.roofColours);
  r.Int("parks", config.parks, 0, 64);
  r.Int("plazas", config.plazas, 0, 64);
  r.Int("workshops", config.workshops, 0, 16);
  r.Int("waypointLines", config.waypointLines, 1, 128);
  r.Number("waypointSpacing", config.waypointSpacing, 10.0f, 100.0f);
  r.Number("waypointCornerOffset", config.waypointCornerOffset, 0.0f, 4.0f);
  r.Number("waypointLeftTurnLead", config.waypointLeftTurnLead, 0.0f, 10.0f);
  r.Int("trafficSpawnPoints", config.trafficSpawnPoints, 1, 400);
  r.Int("playerSpawnPoints", config.playerSpawnPoints, 2, 64);
  r.Int("policeSpawnPoints", config.policeSpawnPoints, 2, 128);
  r.Int("pickupSpots", config.pickupSpots, 2, 256);
  r.Int("shopWindows", config.shopWindows, 0, 64);
  r.Number("lampSpacing", config.lampSpacing, 10.0f, 200.0f);

  // The pair is checked after both were read, so a default can be corrected too: a file that sets
  // only lotMinSize to 30 meets the default maximum of 34, which is below 45 and becomes 45. With
  // lotMinSize at 80 the result is 120, still within lotMaxSize's own range.
  if (config.lotMaxSize < config.lotMinSize * 1.5f) {
    problems.push_back(sourceName + ": field 'lotMaxSize' must be at least 1.5 times 'lotMinSize'; using " +
                       std::to_string(config.lotMinSize * 1.5f));
    config.lotMaxSize = config.lotMinSize * 1.5f;
  }
  // The minimum wins: a file with only minBuildingHeight 100 has the default maximum of 75 raised
  // to 100, which leaves a range of a single height rather than a reversed one.
  if (config.maxBuildingHeight < config.minBuildingHeight) {
    problems.push_back(sourceName + ": field 'maxBuildingHeight' is below 'minBuildingHeight'; using " +
                       std::to_string(config.minBuildingHeight));
    config.maxBuildingHeight = config.minBuildingHeight;
  }
  if (config.blockSize < 2.0f * config.sidewalkWidth + config.lotMinSize) {
    problems.push_back(sourceName + ": field 'blockSize' leaves no room for buildings; using 90");
    config.blockSize = 90.0f;
  }
  // Has to follow the Colours calls, since an empty list is the sign that the file gave no usable
  // colour.
  config.FillDefaultColours();
  return config;
}

// The path doubles as the source name, so the problem lines from FromJson name the file they came
// from.
CityConfig CityConfig::FromFile(const std::string& path, std::vector<std::string>& problems) {
  const FileText file = AtomicFile::ReadFile(path, kMaxFileBytes, FileLinks::Follow);
  if (!file) {
    problems.push_back(path + ": cannot be read (" + file.error + "); using the default city");
    // A fresh config has its numbers from the member defaults but empty colour lists, so this
    // early return has to fill them as well.
    CityConfig config;
    config.FillDefaultColours();
    return config;
  }
  return FromJson(file.text, path, problems);
}
