// The read-only JSON view that saved records, the city and the cars are read through: which numbers
// each accessor takes, and what a missing or wrong-kind value gives.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "platform/core/JsonDocument.h"

namespace {

// Every row goes through all three accessors, so a row also pins which accessors must refuse its
// value. An empty optional in the table stands for a refusal.
TEST(JsonDocument, EachNumberAccessorTakesOnlyTheNumbersItCanHold) {
  struct Case {
    const char* text;
    std::optional<long long> integer;
    std::optional<unsigned long long> whole;  // AsUnsigned
    std::optional<double> number;
  };
  // The rows sit on the limits. 9223372036854775807 is the greatest long long, so all three
  // accessors take it; 18446744073709551615 is 2^64 - 1 and fits only AsUnsigned and AsNumber. 2.0
  // counts as whole and 2.5 does not, and the quoted "7" is never converted.
  const Case cases[] = {
      {"5", 5, 5ull, 5.0},
      {"-4", -4, std::nullopt, -4.0},
      {"-0", 0, 0ull, 0.0},
      {"2.0", 2, 2ull, 2.0},
      {"2.5", std::nullopt, std::nullopt, 2.5},
      {"9223372036854775807", std::numeric_limits<long long>::max(), 9223372036854775807ull, 9.223372036854775807e18},
      {"18446744073709551615", std::nullopt, std::numeric_limits<unsigned long long>::max(), 1.8446744073709552e19},
      {"1e300", std::nullopt, std::nullopt, 1e300},
      {"\"7\"", std::nullopt, std::nullopt, std::nullopt},
      {"true", std::nullopt, std::nullopt, std::nullopt},
      {"null", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Wrapping the value in an object lets it be read as a member: for "-4" the text parsed is
    // {"v": -4}.
    const std::string text = std::string(R"({"v": )") + c.text + "}";
    const std::optional<JsonDocument> doc = JsonDocument::Parse(text);
    ASSERT_TRUE(doc);
    const JsonNode v = doc->Root().Member("v");
    EXPECT_EQ(v.AsInteger(), c.integer);
    EXPECT_EQ(v.AsUnsigned(), c.whole);
    EXPECT_EQ(v.AsNumber(), c.number);
  }
}

TEST(JsonDocument, MissingAndWrongKindValuesReadAsNothing) {
  const std::optional<JsonDocument> doc = JsonDocument::Parse("\xEF\xBB\xBF{\"list\": [1, \"two\"], \"flag\": true}");
  ASSERT_TRUE(doc);  // a byte-order mark is skipped
  const JsonNode root = doc->Root();
  EXPECT_TRUE(root.IsObject());
  EXPECT_EQ(root.Size(), 2u);
  const JsonNode list = root.Member("list");
  ASSERT_TRUE(list.IsArray());
  EXPECT_EQ(list.Size(), 2u);
  EXPECT_EQ(*list.At(1).AsString(), "two");
  EXPECT_TRUE(list.At(2).IsMissing());
  EXPECT_TRUE(list.Member("list").IsMissing());  // an array has no members
  // A lookup on a missing node gives another missing node, so a chain of lookups needs no check
  // between its steps.
  EXPECT_TRUE(root.Member("none").Member("deeper").IsMissing());
  EXPECT_TRUE(root.Member("flag").AsBool());
  // The number 1 is not taken for true.
  EXPECT_FALSE(list.At(0).AsBool());
  EXPECT_EQ(list.At(0).AsString(), nullptr);
  EXPECT_EQ(root.Member("none").Dump(), "(missing)");
  EXPECT_EQ(list.Dump(), "a list of 2");

  std::string error;
  // The text stops where the value should be, so Parse returns nothing and fills the string it was
  // handed.
  EXPECT_FALSE(JsonDocument::Parse("{\"a\": ", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
