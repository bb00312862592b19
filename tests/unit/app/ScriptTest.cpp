// The script reader of end-to-end runs: each line becomes a timed action, in time order; a line it cannot
// read is logged with its number and left out, the rest still run.
#include <gtest/gtest.h>

#include "app/Script.h"
#include "platform/core/Log.h"

namespace {

// Feeds script text to Script::Parse and compares the resulting action list with a table of these
// records. ExpectActions does the comparing, field by field and in order, while a LogCapture set
// up before parsing collects what the reader complains about. Together the tests fix three things:
// how a line is split, how actions are ordered by time, and that a bad line costs only itself.
struct Expected {
  double at;
  const char* verb;
  std::vector<std::string> args;
  // Counted from 1 in the script's text, with comments and blank lines included.
  int line;
};

// The sizes are asserted first because the loop indexes both lists. That assertion leaves only
// this helper; the calling test goes on.
void ExpectActions(const Script& script, const std::vector<Expected>& expected) {
  ASSERT_EQ(script.actions().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const Script::Action& a = script.actions()[i];
    EXPECT_DOUBLE_EQ(a.at, expected[i].at);
    EXPECT_EQ(a.verb, expected[i].verb);
    EXPECT_EQ(a.args, expected[i].args);
    EXPECT_EQ(a.line, expected[i].line);
  }
}

}  // namespace

TEST(Script, EveryVerbIsReadWithItsArguments) {
  Log::SetConsole(false);
  LogCapture log;
  Script script;
  ASSERT_TRUE(script.Parse("# a drive\n"
                           "\n"
                           "0.5 click 640 360\n"
                           "1 click-on Play Button\n"
                           "2 press 100 600\n"
                           "2.2 move 180.5 600\n"
                           "2.4 release 180 600\n"
                           "3 key Space down\n"
                           "3.5 key LeftShift tap\n"
                           "4 key W up\n"
                           "5 screenshot shots/at five.png\n"
                           "6 quit\n"
                           "7 damage player 0.5\n"
                           "7.5 damage player to 0.6\n"));
  ExpectActions(script, {{0.5, "click", {"640", "360"}, 3},
                         {1.0, "click-on", {"Play Button"}, 4},
                         {2.0, "press", {"100", "600"}, 5},
                         {2.2, "move", {"180.5", "600"}, 6},
                         {2.4, "release", {"180", "600"}, 7},
                         {3.0, "key", {"Space", "down"}, 8},
                         {3.5, "key", {"LeftShift", "tap"}, 9},
                         {4.0, "key", {"W", "up"}, 10},
                         {5.0, "screenshot", {"shots/at five.png"}, 11},
                         {6.0, "quit", {}, 12},
                         {7.0, "damage", {"player", "0.5"}, 13},
                         {7.5, "damage", {"player", "to", "0.6"}, 14}});
  EXPECT_FALSE(log.HasErrors());
  // Parsing only collects the actions. Even with a quit among them, nothing has been run yet.
  EXPECT_FALSE(script.done());
}

TEST(Script, ActionsRunInTimeOrderAndTiesKeepTheirLineOrder) {
  Script script;
  ASSERT_TRUE(script.Parse("3 quit\n1 key A down\n2 key A up\n1 key D down\n"));
  ExpectActions(script, {{1.0, "key", {"A", "down"}, 2},
                         {1.0, "key", {"D", "down"}, 4},
                         {2.0, "key", {"A", "up"}, 3},
                         {3.0, "quit", {}, 1}});
}

TEST(Script, ALineItCannotReadIsLoggedWithItsNumberAndLeftOut) {
  struct Case {
    const char* line;
    const char* error;
  };
  // There are two messages. A line without a usable time (missing, negative or nan) or without an
  // action gets the first; a line whose time is fine but whose verb or arguments are not gets the
  // second, which quotes it in full.
  const Case cases[] = {
      {"click 640 360", "Script line 2: expected a time in seconds and an action"},
      {"-1 quit", "Script line 2: expected a time in seconds and an action"},
      {"nan quit", "Script line 2: expected a time in seconds and an action"},
      {"4", "Script line 2: expected a time in seconds and an action"},
      {"1 click 640", "Script line 2: cannot read \"1 click 640\""},
      {"1 click 640 up", "Script line 2: cannot read \"1 click 640 up\""},
      {"1 press 1 2 3", "Script line 2: cannot read \"1 press 1 2 3\""},
      {"1 click-on", "Script line 2: cannot read \"1 click-on\""},
      {"1 screenshot", "Script line 2: cannot read \"1 screenshot\""},
      {"1 key Insert down", "Script line 2: cannot read \"1 key Insert down\""},
      {"1 key Space sideways", "Script line 2: cannot read \"1 key Space sideways\""},
      {"1 key Space", "Script line 2: cannot read \"1 key Space\""},
      {"1 jump", "Script line 2: cannot read \"1 jump\""},
      {"1 damage player up 0.6", "Script line 2: cannot read \"1 damage player up 0.6\""},
      {"1 damage player to", "Script line 2: cannot read \"1 damage player to\""},
  };
  Log::SetConsole(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Made anew for each row, so the count of one message below covers this row alone.
    LogCapture log;
    Script script;
    // The bad line sits between two good ones. Parse still answers true, and the quit keeps line
    // number 3, so the skipped line is counted.
    EXPECT_TRUE(script.Parse(std::string("0.5 key W down\n") + c.line + "\n7 quit\n"));
    EXPECT_TRUE(log.Contains(c.error));
    EXPECT_EQ(log.lines().size(), 1u);
    ExpectActions(script, {{0.5, "key", {"W", "down"}, 1}, {7.0, "quit", {}, 3}});
  }
}

TEST(Script, AnUnreadableFileIsRefused) {
  Log::SetConsole(false);
  LogCapture log;
  Script script;
  EXPECT_FALSE(script.Load("/nonexistent/drive.txt"));
  EXPECT_TRUE(log.HasErrors());
  EXPECT_TRUE(log.ContainsFragment("/nonexistent/drive.txt"));
  // A refused file leaves no actions behind.
  EXPECT_TRUE(script.actions().empty());
}
