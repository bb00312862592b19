// The save files' exact text form and the tolerant reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "data/CarProfile.h"
#include "data/DataManager.h"
#include "data/ModeSettings.h"
#include "data/PlayerProfile.h"
#include "platform/core/Log.h"

namespace {

// Compares the JSON that DataManager makes from records with literal strings, then reads text back
// and compares the values. Because the expected strings are spelled out in full, member order,
// two-space indents and number forms are all part of the check. The reader tests go the other way,
// from hand-written text to a record: a member that does not fit keeps its default and adds a
// problem to a ReadReport, while text that cannot be used as an object makes ReadInto return
// false. LogCapture shows which of these cases also log an error.
std::string Slot(const std::string& name, int type, bool last = false) {
  return "  \"" + name + "\": {\n    \"type\": " + std::to_string(type) +
         ",\n    \"maxIndex\": 3,\n    \"index\": 0,\n    \"price\": 0,\n    \"percValue\": 0.0,\n"
         "    \"color\": \"Default\"\n  }" + (last ? "\n" : ",\n");
}

TEST(DataManagerText, NewCarProfileIsWrittenWhole) {
  std::string expected = "{\n";
  for (const char* name : {"speedForward", "driveForce", "health", "bumperFrontPart", "bumperRearPart",
                           "spoilerPart", "roofPart", "hoodPart", "tirePart", "bodyPart"})
    expected += Slot(name, 0);
  expected +=
      "  \"tireFriction\": -1.0,\n  \"driveBalance\": -1.0,\n  \"tractionControlRatio\": -1.0,\n"
      "  \"boostValue\": -1.0,\n  \"steeringLimitRatio\": -1.0,\n  \"steeringAssistRatio\": -1.0\n}";
  EXPECT_EQ(DataManager::ToJson(CarProfile{}), expected);

  // Reads the literal rather than the writer's output, so a matching mistake in writer and reader
  // cannot cancel out.
  const CarProfile back = DataManager::FromJson<CarProfile>(expected);
  EXPECT_EQ(back.tireFriction, -1.0f);
  EXPECT_EQ(back, CarProfile{});
}

TEST(DataManagerText, PlayerProfileIsWrittenWhole) {
  PlayerProfile p;
  p.cashBalance = -1500;
  p.highGraphics = true;
  p.totalSessionCount = 7;
  p.sessionCountSurvival = 2;
  EXPECT_EQ(DataManager::ToJson(p),
            "{\n"
            "  \"cashBalance\": -1500,\n"
            "  \"highGraphics\": true,\n"
            "  \"totalSessionCount\": 7,\n"
            "  \"sessionCountFreeRoam\": 0,\n"
            "  \"sessionCountPoliceRun\": 0,\n"
            "  \"sessionCountSurvival\": 2,\n"
            "  \"sessionCountDelivery\": 0,\n"
            "  \"sessionCountPlayerPolice\": 0\n"
            "}");
}

// Seven calls over six modes, with Delivery twice. CrazyTaxi has no counter of its own: it raises
// the total, 1+1+1+2+1+1 = 7, yet SessionCount gives 0 for it.
TEST(DataManagerText, SessionCountsByMode) {
  PlayerProfile p;
  for (GameMode m : {GameMode::FreeRoam, GameMode::PoliceRun, GameMode::Survival, GameMode::Delivery,
                     GameMode::PlayerPolice, GameMode::CrazyTaxi, GameMode::Delivery})
    p.CountSession(m);
  EXPECT_EQ(p.totalSessionCount, 7);
  EXPECT_EQ(p.sessionCountFreeRoam, 1);
  EXPECT_EQ(p.sessionCountPoliceRun, 1);
  EXPECT_EQ(p.sessionCountSurvival, 1);
  EXPECT_EQ(p.SessionCount(GameMode::Delivery), 2);
  EXPECT_EQ(p.sessionCountPlayerPolice, 1);
  EXPECT_EQ(p.SessionCount(GameMode::CrazyTaxi), 0);
}

// Whole values gain ".0", and exponents carry a sign and at least two digits. A value keeps the
// short form while that reads back exactly: 123456.7 needs seven digits, but the float after 1
// needs all nine. Negative zero loses its sign, and NaN and infinity become "0.0" because JSON has
// no form for them.
TEST(DataManagerText, FloatForms) {
  const float nineDigits = std::nextafter(1.0f, 2.0f);  // "1" would read back as 1
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {-1.0f, "-1.0"},       {0.5f, "0.5"},        {1e-7f, "1E-07"},   {0.0f, "0.0"},
      {-0.0f, "0.0"},        {100.0f, "100.0"},    {1e7f, "1E+07"},    {123456.7f, "123456.7"},
      {nineDigits, "1.00000012"}, {3.4028235e38f, "3.40282347E+38"}, {1.5e-45f, "1.401298E-45"},
      {std::numeric_limits<float>::quiet_NaN(), "0.0"}, {std::numeric_limits<float>::infinity(), "0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = JsonWriter::FormatFloat(c.value);
    EXPECT_EQ(text, c.text);
    // Non-finite values are written as 0.0 and so cannot come back. Negative zero may stay in,
    // since -0.0f == 0.0f holds.
    if (std::isfinite(c.value)) {
      CarProfile p;
      p.boostValue = c.value;
      EXPECT_EQ(DataManager::FromJson<CarProfile>(DataManager::ToJson(p)).boostValue, c.value);
    }
  }
}

// A record with the remaining value kinds: a string that may be unset, a nested list, an empty one.
struct Garage {
  std::optional<std::string> owner;
  std::vector<int> slots;
  std::vector<CarUpgrade> parts;
  // Pairs each JSON name with a member pointer. The tuple's order is the order in which the
  // members are written.
  static constexpr auto Fields() {
    return std::tuple{RecordField("owner", &Garage::owner), RecordField("slots", &Garage::slots),
                      RecordField("parts", &Garage::parts)};
  }
};

TEST(DataManagerText, NullStringsAndNestedLists) {
  Garage g;
  g.slots = {4, -2};
  // An unset string is written as null, not left out, and an empty list stays on one line as [].
  EXPECT_EQ(DataManager::ToJson(g), "{\n  \"owner\": null,\n  \"slots\": [\n    4,\n    -2\n  ],\n  \"parts\": []\n}");
  g.owner = "Ana";
  g.parts.resize(1);
  const Garage back = DataManager::FromJson<Garage>(DataManager::ToJson(g));
  EXPECT_EQ(back.owner, "Ana");
  EXPECT_EQ(back.slots, g.slots);
  // Must stop the test on a wrong size, because the next line indexes the first element.
  ASSERT_EQ(back.parts.size(), 1u);
  EXPECT_EQ(back.parts[0], CarUpgrade{});
  EXPECT_FALSE(DataManager::FromJson<Garage>(R"({"owner": null})").owner.has_value());
}

TEST(DataManagerText, StringsAreEscapedAndAlwaysReadBack) {
  CarUpgrade u;
  // The space after \x01 matters: a hex escape takes in every hex digit that follows it.
  u.color = "a\"b\\c\n\x01 é \xFF";  // the last byte is not UTF-8
  const std::string text = DataManager::ToJson(u);
  EXPECT_NE(text.find(R"("color": "a\"b\\c\n\u0001 é �")"), std::string::npos) << text;
  EXPECT_EQ(DataManager::FromJson<CarUpgrade>(text).color, "a\"b\\c\n\x01 é \xEF\xBF\xBD");
}

TEST(DataManagerText, ListsAndEmptyLists) {
  std::vector<ModeSettings> modes(2);
  modes[1].gameMode = GameMode::PlayerPolice;
  modes[1].modeName = "Police";
  const std::string text = DataManager::ListToJson(modes);
  EXPECT_EQ(text.substr(0, 8), "[\n  {\n  ");
  const auto back = DataManager::JsonToList<ModeSettings>(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].gameMode, GameMode::PlayerPolice);
  EXPECT_EQ(back[1].modeName, "Police");
  EXPECT_EQ(DataManager::ListToJson(std::vector<ModeSettings>{}), "[]");

  LogCapture log;
  // An object where a list is expected gives an empty list and a logged error, not an exception.
  EXPECT_TRUE(DataManager::JsonToList<ModeSettings>("{}").empty());
  EXPECT_TRUE(log.HasErrors());
}

TEST(DataManagerText, TolerantReader) {
  LogCapture log;
  // An extra member, a missing one, enumerations by name (any case) and by number.
  const auto u = DataManager::FromJson<CarUpgrade>(
      R"({"type": "Part", "maxIndex": 5, "bonus": {"x": [1, 2]}, "price": 750, "percValue": 12})");
  EXPECT_EQ(u.type, GenericAttributeType::Part);
  EXPECT_EQ(u.maxIndex, 5);
  EXPECT_EQ(u.index, 0);
  EXPECT_EQ(u.price, 750);
  EXPECT_EQ(u.percValue, 12.0f);
  EXPECT_EQ(u.color, "Default");
  const auto m = DataManager::FromJson<ModeSettings>(R"({"gameMode": "playerpolice", "playerType": 3, "enemyType": "Car"})");
  EXPECT_EQ(m.gameMode, GameMode::PlayerPolice);
  // The number 3 is read as the enumerator with that value, here Police.
  EXPECT_EQ(m.playerType, GameModeType::Police);
  // Extra and missing members are normal for the reader and must log no error.
  EXPECT_FALSE(log.HasErrors());

  // Wrong types, out-of-range numbers and unknown names keep the defaults, each reported.
  ReadReport report;
  std::string error;
  CarUpgrade bad;
  ASSERT_TRUE(DataManager::ReadInto(
      R"({"type": "Turbo", "maxIndex": "3", "index": 1e12, "price": 2.5, "percValue": 1e300, "color": 4})", bad,
      report, error));
  EXPECT_EQ(bad, CarUpgrade{});
  // One problem per member: an unknown name, text for a number, 1e12 beyond int, 2.5 not whole,
  // 1e300 beyond float, and a number for text. ReadInto still returns true, so callers must look
  // at the report to notice them.
  EXPECT_EQ(report.problems.size(), 6u);

  ReadReport nested;
  CarProfile profile;
  ASSERT_TRUE(DataManager::ReadInto(R"({"health": {"index": true}, "hoodPart": 3})", profile, nested, error));
  ASSERT_EQ(nested.problems.size(), 2u);
  // rfind with position 0 tests for a prefix. The problem names the member by its dotted path from
  // the root.
  EXPECT_EQ(nested.problems[0].rfind("health.index: expected", 0), 0u) << nested.problems[0];

  // A root that is not an object and text that is cut off both fail as a whole.
  EXPECT_FALSE(DataManager::ReadInto("[1, 2]", profile, nested, error));
  EXPECT_FALSE(DataManager::ReadInto("{\"cash", profile, nested, error));
}

}  // namespace
