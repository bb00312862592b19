/*
 * Checks the term table behind Localization: loading it from CSV or JSON, looking terms up with
 * their fallbacks, refusing unreadable tables and choosing a language from the locale. The table
 * and the current language are static state shared by the tests, so the fixture clears them after
 * each one. A test therefore loads its own table, or calls EnsureLoaded for the game's, before it
 * looks up a term.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdk/Localization.h"
#include "LogFragments.h"
#include "platform/core/Log.h"

namespace {

class LocalizationTest : public testing::Test {
 protected:
  void TearDown() override { Localization::Clear(); }
};

TEST_F(LocalizationTest, LooksUpInTheCurrentLanguage) {
  // The rows mix a UTF-8 byte order mark, CRLF and LF line ends, and a comma and a line break
  // inside quotes. Doubled quotes stand for one, so the German BONUS_CASH cell reads "Bonus" Geld
  // with its quotes kept.
  ASSERT_TRUE(Localization::LoadCsv(
      "\xEF\xBB\xBFTerm,English,German\r\n"
      "GO!,GO!,LOS!\r\n"
      "OWNED,Owned,\r\n"
      "BONUS_CASH,\"Bonus, cash\",\"\"\"Bonus\"\" Geld\"\r\n"
      "MULTI,\"two\nlines\",zwei\n"));
  EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"English", "German"}));
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  EXPECT_EQ(Localization::Get("BONUS_CASH"), "Bonus, cash");
  EXPECT_EQ(Localization::Get("MULTI"), "two\nlines");

  const auto before = Localization::Version();
  ASSERT_TRUE(Localization::SetCurrentLanguage("German"));
  EXPECT_GT(Localization::Version(), before);
  EXPECT_EQ(Localization::Get("GO!"), "LOS!");
  EXPECT_EQ(Localization::Get("BONUS_CASH"), "\"Bonus\" Geld");
  EXPECT_EQ(Localization::Get("OWNED"), "Owned");  // empty cell: the first language

  LogCapture log;
  EXPECT_FALSE(Localization::SetCurrentLanguage("Klingon"));
  EXPECT_EQ(Localization::CurrentLanguage(), "German");
  EXPECT_TRUE(log.ContainsFragment("unknown language"));
}

TEST_F(LocalizationTest, MissingTermShowsItselfAndLogsOnce) {
  ASSERT_TRUE(Localization::LoadJson(R"({"languages": ["English", "Spanish"],
                                         "terms": {"READY": {"English": "Ready", "Spanish": "Listos"}}})"));
  ASSERT_TRUE(Localization::SetCurrentLanguage("Spanish"));
  EXPECT_EQ(Localization::Get("READY"), "Listos");
  LogCapture log;
  EXPECT_EQ(Localization::Get("STEADY"), "STEADY");
  EXPECT_EQ(Localization::Get("STEADY"), "STEADY");
  EXPECT_EQ(CountFragment(log, "missing term \"STEADY\""), 1);
}

TEST_F(LocalizationTest, BadTableIsRejectedAndTheOldOneKept) {
  ASSERT_TRUE(Localization::LoadCsv("Term,English\nREADY,Ready\n"));
  LogCapture log;
  EXPECT_FALSE(Localization::LoadCsv("Term,English\nREADY,\"Ready\n"));  // unterminated quote
  EXPECT_FALSE(Localization::LoadCsv("just one column\n"));
  EXPECT_FALSE(Localization::LoadJson("{\"languages\": []}"));
  // Each of the three refused tables logs its own message.
  EXPECT_EQ(CountFragment(log, "Localization: cannot read"), 3);
  EXPECT_EQ(Localization::Get("READY"), "Ready");
}

TEST_F(LocalizationTest, SystemLocaleNamesTheLanguage) {
  const char* saved[3];
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string copies[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = std::getenv(vars[i]);
    // The pointer from getenv may go stale once the variable changes, so the text is copied.
    // Afterwards the pointer only tells whether the variable was set.
    if (saved[i]) copies[i] = saved[i];
    // By POSIX rules LC_ALL and LC_MESSAGES outrank LANG, so a value left in either could hide the
    // cases below.
    unsetenv(vars[i]);
  }
  // Only the language part counts: de_DE.UTF-8 gives German, and fr needs no region. C and an
  // empty value name no language and give English.
  const struct {
    const char* lang;
    const char* language;
  } cases[] = {{"de_DE.UTF-8", "German"}, {"es_ES", "Spanish"}, {"fr", "French"}, {"C", "English"}, {"", "English"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(Localization::SystemLanguage(), c.language);
  }
  setenv("LANG", "de_DE.UTF-8", 1);
  Localization::Clear();
  Localization::EnsureLoaded();
  EXPECT_EQ(Localization::CurrentLanguage(), "German");
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) setenv(vars[i], copies[i].c_str(), 1);
    else unsetenv(vars[i]);
  }
}

TEST_F(LocalizationTest, GameTableHasEveryShownTerm) {
  Localization::EnsureLoaded();
  // Without this check an empty language list would let the inner loop pass having tested nothing.
  ASSERT_FALSE(Localization::Languages().empty());
  for (const char* term :
       {"READY", "STEADY", "GO!", "STARS", "STARS_LOWERED", "REPAIRING", "BOOM", "BONUS_CASH",
        "CAR_CRUSHED_BONUS_CASH", "NEW_CHECKPOINT", "REACHED_CHECKPOINT", "FETCH_A_NEW_PACKAGE",
        "DELIVER_THE_PACKAGE", "PACKAGE_DELIVERED", "PACKAGE_DESTROYED", "OWNED", "APPLIED", "MAXED_OUT",
        "TOP_SPEED", "ACCELERATION", "DURABILITY", "FRONT_BUMPER", "REAR_BUMPER", "HOOD AIR INTAKE", "SPOILER",
        "ROOF AIR INTAKE", "TIRES", "VEHICLE_BODY", "HOOD_AIR_INTAKE", "ROOF_AIR_INTAKE"}) {
    SCOPED_TRACE(term);
    // Get returns the term's own name when it is missing, so text that is not empty proves nothing
    // by itself; the term has to be looked for separately.
    EXPECT_TRUE(Localization::HasTerm(term));
    for (const auto& language : Localization::Languages()) {
      Localization::SetCurrentLanguage(language);
      EXPECT_FALSE(Localization::Get(term).empty());
    }
  }
}

}  // namespace
