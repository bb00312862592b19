// Reading a script file (--script): only a regular file of a script's size is read; a pipe, a device or a
// huge file is refused at once instead of being read for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TempDataFolder.h"
#include "app/Script.h"
#include "platform/core/Log.h"

namespace {

TEST(ScriptFile, OnlyARegularFileOfAScriptsSizeIsRead) {
  TempDataFolder folder;
  const auto dir = folder.path();
  folder.Write("good.txt", "# a drive\n1 key Up down\n3 key Up up\n4 quit\n");
  folder.Write("huge.txt", std::string(2u << 20, '#'));
  ASSERT_EQ(mkfifo((dir / "pipe.txt").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir / "good.txt", dir / "link.txt");

  const struct {
    std::string path;
    bool loads;
    const char* why;
  } cases[] = {
      {(dir / "good.txt").string(), true, ""},
      {(dir / "link.txt").string(), true, ""},  // the player's own path: a link to a script is fine
      {"/dev/zero", false, "a device"},
      {(dir / "pipe.txt").string(), false, "a pipe"},
      {dir.string(), false, "a folder"},
      {(dir / "huge.txt").string(), false, "over the cap"},
      {(dir / "missing.txt").string(), false, "no such file"},
  };
  alarm(120);  // a read that blocked would hang the test: this ends it instead
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    Script script;
    EXPECT_EQ(script.Load(c.path), c.loads);
    if (c.loads) {
      EXPECT_EQ(script.actions().size(), 3u);
    } else {
      EXPECT_TRUE(log.ContainsFragment("Script unreadable: " + c.path + ": "));
      EXPECT_TRUE(log.ContainsFragment(c.why));
    }
  }
  alarm(0);
}

}  // namespace
