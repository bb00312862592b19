/*
 * Checks how the data folder's path is chosen: an override first, then an absolute XDG_DATA_HOME,
 * then .local/share under HOME. EnvScope changes the environment of the whole process, so its
 * destructor has to restore it for the tests that follow.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <optional>

#include "platform/sdk/DataFolder.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvScope {
 public:
  void Set(const char* name, const char* value) {
    // Only the first change of a name is saved: the loop below sets XDG_DATA_HOME four times, and
    // a later save would keep a test value as the old one.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvScope() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DataFolder, FollowsXdgThenHomeAndTheOverrideWins) {
  EnvScope env;
  env.Set("HOME", "/home/driver");
  const struct {
    const char* xdg;
    const char* expected;
  } cases[] = {{"/data/xdg", "/data/xdg/wreckway"},
               {nullptr, "/home/driver/.local/share/wreckway"},
               {"", "/home/driver/.local/share/wreckway"},
               {"relative/dir", "/home/driver/.local/share/wreckway"}};  // XDG ignores relative paths
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    env.Set("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DataFolder::Path(), std::filesystem::path(c.expected));
  }

  const auto before = DataFolder::Generation();
  DataFolder::SetOverride("/mnt/card/wreckway");
  EXPECT_EQ(DataFolder::Path(), std::filesystem::path("/mnt/card/wreckway"));
  EXPECT_GT(DataFolder::Generation(), before);
  // An empty override lifts it. XDG_DATA_HOME is still relative/dir from the last case, so HOME
  // decides again.
  DataFolder::SetOverride({});
  EXPECT_EQ(DataFolder::Path(), std::filesystem::path("/home/driver/.local/share/wreckway"));
}

}  // namespace
