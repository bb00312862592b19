/*
 * Checks the event log that Analytics appends to analytics.jsonl in the data folder: one JSON
 * object per line, a copy of the event in the program's log, and no writing through a path that is
 * not a regular file. Each test makes a TempDataFolder before it sends an event, so the events
 * land in that folder and can be read back from it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TempDataFolder.h"
#include "platform/sdk/Analytics.h"
#include "platform/core/Log.h"

namespace {

// The parser throws on a malformed line, so a broken record fails the test instead of being
// skipped; only empty lines are passed over.
std::vector<nlohmann::json> Lines(const TempDataFolder& folder) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(folder.Read("analytics.jsonl"));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(Analytics, DesignEventsAreAppendedOneLineEachAndLogged) {
  TempDataFolder folder;
  LogCapture log;
  Analytics::Initialize();
  Analytics::NewDesignEvent("QMRT_MAINMENU_LOADCOUNT");
  Analytics::NewDesignEvent("QMRT_SESSIONCASH: FREEROAM:5K_TO_10K", 1.0f);

  const auto lines = Lines(folder);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["type"], "design");
  EXPECT_EQ(lines[0]["event"], "QMRT_MAINMENU_LOADCOUNT");
  // An event sent without a number has no "value" key at all, which keeps it apart from one sent
  // with 0.
  EXPECT_FALSE(lines[0].contains("value"));
  EXPECT_EQ(lines[1]["event"], "QMRT_SESSIONCASH: FREEROAM:5K_TO_10K");
  EXPECT_EQ(lines[1]["value"], 1.0);
  EXPECT_TRUE(lines[1]["utc"].get<std::string>().ends_with("Z"));
  EXPECT_TRUE(log.ContainsFragment("Analytics design event: QMRT_MAINMENU_LOADCOUNT"));
  EXPECT_TRUE(log.ContainsFragment("Analytics design event: QMRT_SESSIONCASH: FREEROAM:5K_TO_10K value 1"));
}

TEST(Analytics, LineCutByACrashDoesNotSwallowTheNextEvent) {
  TempDataFolder folder;
  // The planted file ends in the middle of a record, without a newline. Appending straight to it
  // would glue B to the fragment and give two lines; three are expected: A, the fragment and B.
  folder.Write("analytics.jsonl", "{\"type\":\"design\",\"event\":\"A\"}\n{\"type\":\"des");
  Analytics::NewDesignEvent("B");
  std::istringstream in(folder.Read("analytics.jsonl"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "B");
}

TEST(Analytics, EventsGoOnlyIntoARegularFileOfTheirOwn) {
  namespace fs = std::filesystem;
  using Plant = std::function<void(const fs::path& dir, const fs::path& log)>;
  const struct {
    const char* label;
    Plant plant;
  } cases[] = {
      {"a link to a file outside", [](const fs::path& dir, const fs::path& log) { fs::create_symlink(dir / "outside.txt", log); }},
      {"a dangling link", [](const fs::path& dir, const fs::path& log) { fs::create_symlink(dir / "created.txt", log); }},
      {"a pipe", [](const fs::path&, const fs::path& log) { ASSERT_EQ(mkfifo(log.c_str(), 0644), 0); }},
      {"a folder", [](const fs::path&, const fs::path& log) { fs::create_directory(log); }},
  };
  alarm(120);  // a write that blocked on the pipe would hang the test: this ends it instead
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDataFolder folder;
    folder.Write("outside.txt", "precious");
    c.plant(folder.path(), Analytics::FilePath());
    LogCapture log;
    Analytics::NewDesignEvent("QMRT_MAINMENU_LOADCOUNT");
    EXPECT_TRUE(log.ContainsFragment("Analytics: analytics.jsonl is")) << c.label;
    EXPECT_EQ(folder.Read("outside.txt"), "precious");
    // Opening the dangling link with permission to create would make its target, so the target
    // must still be absent.
    EXPECT_FALSE(folder.Exists("created.txt"));
  }
  // Cancels the pending alarm, which would otherwise end the process during a later test.
  alarm(0);
}

}  // namespace
