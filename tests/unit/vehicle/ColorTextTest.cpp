// The saved colour text written and read back: the same text under a decimal-comma locale as under the
// classic one, since a save written on one phone is read on another.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "vehicle/ColorText.h"

namespace {

/// Numbers as a German or French phone writes them: "0,5".
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

/// Sets the program's locales to a decimal comma for one test and puts the old ones back.
class ScopedCommaLocale {
 public:
  ScopedCommaLocale() : cpp_(std::locale::global(std::locale(std::locale::classic(), new CommaDecimals))) {
    if (const char* old = std::setlocale(LC_NUMERIC, nullptr)) c_ = old;
    // A machine with a German locale installed also gets the C library's comma; the C++ one is always set.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
      if (std::setlocale(LC_NUMERIC, name)) break;
  }
  ~ScopedCommaLocale() {
    std::locale::global(cpp_);
    std::setlocale(LC_NUMERIC, c_.c_str());
  }

 private:
  std::locale cpp_;
  std::string c_ = "C";
};

TEST(ColorTextTest, WritesPointsUnderACommaLocaleAndReadsBackTheSameColour) {
  struct Row {
    Color color;
    const char* text;
  };
  const Row rows[] = {
      {Color(1, 0, 0, 1), "1,0,0,1"},  // whole numbers carry no fraction
      {Color(0.25f, 0.5f, 0.75f, 1), "0.25,0.5,0.75,1"},
      {Color(0.1f, 0.2f, 0.3f, 0.4f), "0.1,0.2,0.3,0.4"},  // floats that are not exact in binary
      {Color(0.8f, 0.07f, 0.07f, 1), "0.8,0.07,0.07,1"},
      {Color(1.0f / 3.0f, 2.0f / 3.0f, 0, 1), "0.3333333,0.6666667,0,1"},  // seven significant digits
      {Color(1e-5f, 0, 0, 1), "1E-05,0,0,1"},
      {Color(1.5f, -0.25f, -0.0f, 2), "1,0,0,1"},  // outside 0..1 clamped, as the reader keeps them
  };
  ScopedCommaLocale comma;
  {
    std::ostringstream probe;
    probe << 0.5;
    ASSERT_EQ(probe.str(), "0,5") << "the locale in force writes a decimal comma";
  }
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const std::string text = ColorText::Format(r.color);
    EXPECT_EQ(text, r.text);
    const ColorText::Parsed back = ColorText::Parse(text);
    ASSERT_TRUE(back.color) << back.error;
    EXPECT_EQ(ColorText::Format(*back.color), text) << "a second save writes the same text";
  }
  const ColorText::Parsed third = ColorText::Parse(ColorText::Format(Color(1.0f / 3.0f, 0, 0, 1)));
  ASSERT_TRUE(third.color);
  EXPECT_NEAR(third.color->r, 1.0f / 3.0f, 1e-7f);
}

TEST(ColorTextTest, NonNumbersAreWrittenAsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(ColorText::Format(Color(nan, inf, -inf, 1)), "0,0,0,1");
}

}  // namespace
