#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(Options, ParsesTheCommandLineAndRefusesBadValues) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--headless", "--scene", "Testing", "--autopilot", "--seed", "3", "--quit-after", "120",
                            "--report", "r.json", "--size", "800x600"},
                           o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scene, "Testing");
  EXPECT_TRUE(o.autopilot);
  EXPECT_EQ(o.seed, 3u);
  EXPECT_DOUBLE_EQ(o.quitAfter, 120.0);
  EXPECT_EQ(o.report, "r.json");
  EXPECT_EQ(o.width, 800);

  struct Bad {
    std::vector<std::string> args;
  } bad[] = {{{"--seed", "x"}}, {{"--quit-after", "-1"}}, {{"--quit-after", "nan"}}, {{"--play", "Racing"}},
             {{"--bogus"}},     {{"--report"}},            {{"--size", "10x10"}},      {{"--car", "-2"}}};
  for (const auto& b : bad) {
    Options x;
    SCOPED_TRACE(b.args[0]);
    EXPECT_FALSE(ParseOptions(b.args, x, error));
    EXPECT_FALSE(error.empty());
  }
}
