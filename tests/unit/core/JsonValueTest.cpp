// The run report's JSON values: the exact text each kind of value is written as (the report's readers
// parse it, and its text must not drift), and objects that keep their members in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/JsonValue.h"

namespace {

// The C++ type of each initialiser picks the JSON kind, so the casts and suffixes in the table
// matter: 0.1f and 0.1 would give different text.
TEST(JsonValue, EachKindOfValueHasItsExactText) {
  struct Case {
    const char* what;
    JsonValue value;
    const char* text;
  };
  // The number rows pin where the notation switches: 0.0001 is written out but 0.00001 becomes
  // 1e-05, and 1e14 is written out but 1e15 becomes 1e+15. A float shows the digits of its widened
  // value, so 75.8f reads 75.80000305175781. JSON has no text for NaN or infinity, so both become
  // null.
  const Case cases[] = {
      {"null", JsonValue(), "null"},
      {"true", true, "true"},
      {"false", false, "false"},
      {"zero", 0, "0"},
      {"a negative int", -42, "-42"},
      {"the least int64", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {"the greatest uint64", std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {"a count", std::size_t(1200), "1200"},
      {"a whole double keeps its point", 20.0, "20.0"},
      {"a short fraction", 0.11, "0.11"},
      {"a float is widened", 0.1f, "0.10000000149011612"},
      {"a rounded float", std::round(758.0f) / 10.0f, "75.80000305175781"},
      {"negative zero", -0.0, "-0.0"},
      {"a small number", 0.0001, "0.0001"},
      {"a smaller one", 0.00001, "1e-05"},
      {"a tiny one", 1e-7, "1e-07"},
      {"a large whole double", 1e14, "100000000000000.0"},
      {"a larger one", 1e15, "1e+15"},
      {"a three-digit exponent", 1.5e300, "1.5e+300"},
      {"not a number", std::nan(""), "null"},
      {"infinity", -std::numeric_limits<double>::infinity(), "null"},
      {"a name", "Testing", "\"Testing\""},
      {"quotes, backslashes and a slash", "a\"b\\c/d", R"("a\"b\\c/d")"},
      {"control characters", "\n\t\x01\x1f", R"("\n\t\u0001\u001f")"},
      {"UTF-8 passes through", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
      {"a bad byte is replaced", "a\xFF", "\"a\xEF\xBF\xBD\""},
      {"an empty object", JsonValue::Object(), "{}"},
      {"an empty array", JsonValue::Array(), "[]"},
      {"an array", JsonValue::Array({1, "x", nullptr, 2.5}), R"([1,"x",null,2.5])"},
      {"members in the order given", {{"b", 1}, {"a", JsonValue::Array({true})}}, R"({"b":1,"a":[true]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An indent of -1 gives the compact form, on one line with no spaces.
    EXPECT_EQ(c.value.Dump(-1), c.text);
  }
}

TEST(JsonValue, IndentsOneMemberOrItemALine) {
  // A default value is null; setting the first member by name turns it into an object.
  JsonValue report;
  report["scene"] = "Testing";
  report["frameMs"] = {{"median", 0.11}, {"max", 227.0}};
  // Bare braces holding name and value pairs make an object, as in the line above, so a list is
  // spelled out with Array.
  report["list"] = JsonValue::Array({1, 2});
  report["empty"] = JsonValue::Object();
  // Each level adds two spaces, so "median" sits four in. An empty object stays {} on its member's
  // line, and no newline follows the last brace.
  EXPECT_EQ(report.Dump(2),
            "{\n"
            "  \"scene\": \"Testing\",\n"
            "  \"frameMs\": {\n"
            "    \"median\": 0.11,\n"
            "    \"max\": 227.0\n"
            "  },\n"
            "  \"list\": [\n"
            "    1,\n"
            "    2\n"
            "  ],\n"
            "  \"empty\": {}\n"
            "}");
}

TEST(JsonValue, SettingAMemberAgainReplacesItInPlaceAndReadsBack) {
  JsonValue v = JsonValue::Object();
  v["seed"] = 1;
  v["player"] = {{"rollovers", 0}, {"upright", true}};
  // The second write changes both the value and its number type, yet "seed" keeps its first place
  // in the text below.
  v["seed"] = std::uint64_t(7);
  v["name"] = std::string("Testing");
  EXPECT_EQ(v.Dump(-1), R"({"seed":7,"player":{"rollovers":0,"upright":true},"name":"Testing"})");
  ASSERT_EQ(v.Members().size(), 3u);
  EXPECT_EQ(v.Members()[1].first, "player");

  ASSERT_NE(v.Find("player"), nullptr);
  EXPECT_EQ(v.Find("player")->Find("upright")->AsBool(), true);
  // The stored unsigned 7 fits a signed integer and is given as one; the greatest uint64 further
  // down does not fit and gives none.
  EXPECT_EQ(v.Find("seed")->AsInteger(), 7);
  EXPECT_EQ(v.Find("seed")->AsNumber(), 7.0);
  EXPECT_EQ(*v.Find("name")->AsString(), "Testing");
  EXPECT_EQ(v.Find("missing"), nullptr);
  EXPECT_EQ(v.Find("name")->Find("anything"), nullptr);  // not an object
  // Not what they are asked as: none.
  EXPECT_FALSE(v.Find("name")->AsNumber());
  // Kinds are not converted: 7 is no bool, and the double 2.0 is no integer here, although
  // JsonDocument reads the text 2.0 as the integer 2.
  EXPECT_FALSE(v.Find("seed")->AsBool());
  EXPECT_FALSE(JsonValue(2.0).AsInteger());
  EXPECT_FALSE(JsonValue(std::numeric_limits<std::uint64_t>::max()).AsInteger());

  // Push turns a null value into an array, just as a member name turns one into an object.
  JsonValue list;
  list.Push(1);
  list.Push("two");
  EXPECT_EQ(list.Dump(-1), R"([1,"two"])");
  EXPECT_EQ(list.Items().size(), 2u);
}

}  // namespace
