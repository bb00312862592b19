// Car files: values override the style's, bad values keep the style's with a line naming file and field,
// and a file that cannot name its car is left out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunGame.h"
#include "content/vehicles/VehicleSpec.h"

namespace {

// Feeds car descriptions to VehicleSpec, single texts through FromJson and a whole folder through
// LoadFolder, and checks both the resulting values and the lines added to the caller's problem
// list. FromJson returning true with problems listed means a usable car that kept its style's
// values; false means there is no car at all. Mentions wants both fragments in the same line, so a
// file named in one problem and a field named in another do not pass for a match.
bool Mentions(const std::vector<std::string>& problems, const std::string& a, const std::string& b) {
  for (const auto& p : problems) {
    if (p.find(a) != std::string::npos && p.find(b) != std::string::npos) return true;
  }
  return false;
}

TEST(VehicleSpecTest, FileValuesOverrideTheStyle) {
  std::vector<std::string> problems;
  VehicleSpec s;
  ASSERT_TRUE(VehicleSpec::FromJson(R"({"name": "Tester", "style": "suv", "mass": 2222, "paint": [0, 0, 1],
                                        "police": true, "maxDamage": 1234})",
                                    "Tester.json", s, problems));
  EXPECT_TRUE(problems.empty());
  const VehicleSpec suv = VehicleSpec::ForStyle(BodyStyle::Suv);
  EXPECT_EQ(s.name, "Tester");
  EXPECT_EQ(s.style, BodyStyle::Suv);
  EXPECT_TRUE(s.police);
  EXPECT_FLOAT_EQ(s.mass, 2222.0f);
  EXPECT_FLOAT_EQ(s.maxDamage, 1234.0f);
  EXPECT_EQ(s.paint, Color(0, 0, 1));
  // Top speed and height are not in the text, so they must come from the suv style.
  EXPECT_FLOAT_EQ(s.maxSpeedForward, suv.maxSpeedForward);
  EXPECT_FLOAT_EQ(s.height, suv.height);
}

TEST(VehicleSpecTest, BadValuesKeepTheStyleAndNameTheField) {
  struct Row {
    const char* json;
    const char* field;
  };
  // Each row spoils one field, by type or by value. 1e30 still fits in a float and -5 is a proper
  // number, so it is their size and sign that must be refused.
  const Row rows[] = {
      {R"({"name": "X", "style": "sedan", "mass": "heavy"})", "mass"},
      {R"({"name": "X", "style": "sedan", "mass": -5})", "mass"},
      {R"({"name": "X", "style": "sedan", "maxSpeedForward": 1e30})", "maxSpeedForward"},
      {R"({"name": "X", "style": "sedan", "paint": [2, 0, 0]})", "paint"},
      {R"({"name": "X", "style": "sedan", "paint": "red"})", "paint"},
      {R"({"name": "X", "style": "sedan", "police": 1})", "police"},
      {R"({"name": "X", "style": "sedan", "wheelbase": 4.6})", "wheelbase"},
  };
  const VehicleSpec sedan = VehicleSpec::ForStyle(BodyStyle::Sedan);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.json);
    std::vector<std::string> problems;
    VehicleSpec s;
    ASSERT_TRUE(VehicleSpec::FromJson(r.json, "X.json", s, problems));
    EXPECT_TRUE(Mentions(problems, "X.json", std::string("\"") + r.field + "\""));
    // All fields are compared for every row, so one bad value must not disturb its neighbours
    // either.
    EXPECT_FLOAT_EQ(s.mass, sedan.mass);
    EXPECT_FLOAT_EQ(s.maxSpeedForward, sedan.maxSpeedForward);
    EXPECT_FLOAT_EQ(s.wheelbase, sedan.wheelbase);
    EXPECT_EQ(s.paint, sedan.paint);
    EXPECT_FALSE(s.police);
  }
}

TEST(VehicleSpecTest, UnusableFilesAreLeftOut) {
  const char* rows[] = {"", "[1, 2]", "{broken", R"({"style": "sedan"})", R"({"name": "", "style": "sedan"})",
                        R"({"name": "a/b", "style": "sedan"})", R"({"name": "X", "style": "hovercraft"})"};
  for (const char* text : rows) {
    SCOPED_TRACE(text);
    std::vector<std::string> problems;
    VehicleSpec s;
    EXPECT_FALSE(VehicleSpec::FromJson(text, "bad.json", s, problems));
    // Exactly one line: an unusable text is reported once, not once per missing field. The assert
    // also guards the index below.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("bad.json"), std::string::npos);
  }
}

TEST(VehicleSpecTest, FolderSkipsBrokenFilesAndDuplicates) {
  const std::filesystem::path dir(MakeTempDir());
  // With an empty folder name the files below would be written into the working directory.
  ASSERT_FALSE(dir.empty());
  // The stream is a temporary that closes at the end of the statement, so each file is complete on
  // disk before the folder is read.
  auto write = [&](const char* file, const char* text) { std::ofstream(dir / file) << text; };
  write("a.json", R"({"name": "Alpha", "style": "van"})");
  write("b.json", R"({"name": "Alpha", "style": "sedan"})");
  write("c.json", "not json");
  write("d.json", R"({"name": "Alpha", "style": "sedan", "police": true})");
  write("notes.txt", "ignored");
  std::vector<std::string> problems;
  const auto specs = VehicleSpec::LoadFolder(dir.string(), problems);
  // Five files give two cars. a.json comes before b.json and keeps the name Alpha; d.json may use
  // it again because it is a police car.
  ASSERT_EQ(specs.size(), 2u);
  EXPECT_EQ(specs[0].style, BodyStyle::Van);
  EXPECT_TRUE(specs[1].police);
  EXPECT_TRUE(Mentions(problems, "b.json", "exists already"));
  EXPECT_TRUE(Mentions(problems, "c.json", "not a JSON object"));
  std::filesystem::remove_all(dir);

  problems.clear();
  EXPECT_TRUE(VehicleSpec::LoadFolder((dir / "missing").string(), problems).empty());
  EXPECT_EQ(problems.size(), 1u);
}

}  // namespace
