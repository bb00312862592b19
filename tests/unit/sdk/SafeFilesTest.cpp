// Files the game does not control, on real files in a temporary folder: the careful reader refuses links,
// folders, pipes, devices and huge files without blocking on them or loading them; writes never go
// through a planted link; temporary names are the writer's own, and what a dead writer left is cleared.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "TempDataFolder.h"
#include "platform/sdk/AtomicFile.h"
#include "platform/core/JsonLimits.h"

namespace {

namespace fs = std::filesystem;

// A read that blocks on a pipe or a device would hang the test: the watchdog ends the process instead.
struct Watchdog {
  Watchdog() { alarm(120); }
  ~Watchdog() { alarm(0); }
};

std::string Hex(long v) {
  char text[32];
  std::snprintf(text, sizeof text, "%lx", v);
  return text;
}

TEST(SafeFiles, OnlyRegularFilesWithinTheCapAreRead) {
  TempDataFolder folder;
  const fs::path dir = folder.path();
  folder.Write("plain.json", R"({"cashBalance": 1})");
  folder.Write("at-cap.json", std::string(1000, ' '));
  folder.Write("over-cap.json", std::string(1001, ' '));
  folder.Write("outside.txt", "precious");
  fs::create_symlink(dir / "outside.txt", dir / "link.json");
  fs::create_symlink(dir / "nowhere", dir / "dangling.json");
  fs::create_directory(dir / "folder.json");
  ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "zero.json");

  using S = FileReadStatus;
  const struct {
    const char* name;
    FileLinks links;
    FileReadStatus expected;
    const char* why;  // part of the reason given
  } cases[] = {
      {"plain.json", FileLinks::Refuse, S::Read, ""},
      {"at-cap.json", FileLinks::Refuse, S::Read, ""},
      {"over-cap.json", FileLinks::Refuse, S::TooLarge, "1001 bytes, over the cap of 1000 bytes"},
      {"missing.json", FileLinks::Refuse, S::Missing, "no such file"},
      {"link.json", FileLinks::Refuse, S::NotAFile, "a link, not a regular file"},
      {"link.json", FileLinks::Follow, S::Read, ""},
      {"dangling.json", FileLinks::Refuse, S::NotAFile, "a link"},
      {"dangling.json", FileLinks::Follow, S::Missing, "no such file"},
      {"folder.json", FileLinks::Refuse, S::NotAFile, "a folder"},
      {"pipe.json", FileLinks::Refuse, S::NotAFile, "a pipe"},
      {"pipe.json", FileLinks::Follow, S::NotAFile, "a pipe"},
      {"zero.json", FileLinks::Refuse, S::NotAFile, "a link"},
      {"zero.json", FileLinks::Follow, S::NotAFile, "a device"},
  };
  Watchdog watchdog;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.links == FileLinks::Follow ? ", following links" : ""));
    const FileText read = AtomicFile::ReadFile(dir / c.name, 1000, c.links);
    EXPECT_EQ(read.status, c.expected);
    EXPECT_EQ(static_cast<bool>(read), c.expected == S::Read);
    if (c.expected == S::Read) {
      EXPECT_TRUE(read.error.empty());
    } else {
      EXPECT_TRUE(read.text.empty());
      EXPECT_NE(read.error.find(c.why), std::string::npos) << read.error;
    }
  }
  EXPECT_EQ(AtomicFile::ReadFile(dir / "link.json", 1000, FileLinks::Follow).text, "precious");

  // Without permission to read it: Failed, with the system's reason. Root reads a file whatever its mode,
  // so there this row cannot show anything and is left out.
  folder.Write("locked.json", "{}");
  fs::permissions(dir / "locked.json", fs::perms::none);
  if (geteuid() != 0) {
    const FileText read = AtomicFile::ReadFile(dir / "locked.json", 1000);
    EXPECT_EQ(read.status, S::Failed);
    EXPECT_NE(read.error.find("Permission denied"), std::string::npos) << read.error;
  } else {
    std::printf("note: running as root, which reads a file of mode 000; that row is not checked\n");
  }
}

TEST(SafeFiles, WritesReplacePlantedLinksAndNeverFollowThem) {
  TempDataFolder folder;
  const fs::path dir = folder.path();
  folder.Write("outside.txt", "precious");
  // At the fixed temporary names earlier versions used, at the backup, and at the target itself.
  for (const char* name : {"Profile.json.tmp", "Profile.json.bak.tmp", "Profile.json.bak", "Profile.json"})
    fs::create_symlink(dir / "outside.txt", dir / name);

  const fs::path target = dir / "Profile.json";
  ASSERT_TRUE(AtomicFile::Write(target, "one", true));
  ASSERT_TRUE(AtomicFile::Write(target, "two", true));
  EXPECT_EQ(folder.Read("outside.txt"), "precious");
  EXPECT_EQ(fs::symlink_status(target).type(), fs::file_type::regular);
  EXPECT_EQ(fs::symlink_status(dir / "Profile.json.bak").type(), fs::file_type::regular);
  EXPECT_EQ(folder.Read("Profile.json"), "two");
  EXPECT_EQ(folder.Read("Profile.json.bak"), "one");
  // The planted links at the old temporary names are gone; only the links themselves were removed.
  EXPECT_EQ(folder.List(""), (std::vector<std::string>{"Profile.json", "Profile.json.bak", "outside.txt"}));
}

TEST(SafeFiles, TemporaryNamesAreTheWritersOwnAndDeadWritersLeftoversGo) {
  TempDataFolder folder;
  const fs::path target = folder.path() / "preferences.json";
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);
  const std::string ofDead = "preferences.json.tmp-" + Hex(dead) + "-1f";
  const std::string ofLive = "preferences.json.tmp-" + Hex(getppid()) + "-2e";  // may be about to rename it
  const std::string lookalike = "preferences.json.tmp-notours";
  for (const auto& name : {ofDead, ofLive, lookalike}) folder.Write(name, "left");

  AtomicFile::SimulateCrashBeforeRename(true);  // this process "dies" after writing its temporary file
  EXPECT_FALSE(AtomicFile::Write(target, "lost"));
  AtomicFile::SimulateCrashBeforeRename(false);
  std::vector<std::string> own;
  for (const auto& name : folder.List(""))
    if (AtomicFile::IsTempNameFor(target, name) && name.find("-" + Hex(getpid()) + "-") != std::string::npos)
      own.push_back(name);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].find("json", own[0].rfind('.')), std::string::npos);  // no loader takes it for a record

  ASSERT_TRUE(AtomicFile::Write(target, "kept"));
  EXPECT_EQ(folder.List(""), (std::vector<std::string>{"preferences.json", ofLive, lookalike}));
  EXPECT_EQ(folder.Read("preferences.json"), "kept");

  EXPECT_TRUE(AtomicFile::IsTempNameFor(target, "preferences.json.tmp"));
  EXPECT_TRUE(AtomicFile::IsTempNameFor(target, "preferences.json.tmp-3a-ff01"));
  EXPECT_FALSE(AtomicFile::IsTempNameFor(target, "preferences.json.bak"));
  EXPECT_FALSE(AtomicFile::IsTempNameFor(target, "preferences.json.tmp-"));
  EXPECT_FALSE(AtomicFile::IsTempNameFor(target, lookalike));
}

TEST(SafeFiles, NestingIsMeasuredOutsideStrings) {
  const std::string deep64 = std::string(64, '[') + std::string(64, ']');
  const struct {
    std::string text;
    std::size_t limit;
    bool within;
  } cases[] = {
      {R"({"a": [1, {"b": 2}]})", 3, true},
      {R"({"a": [1, {"b": 2}]})", 2, false},
      {R"(["[[[[", "{{{{"])", 1, true},           // brackets in strings count for nothing
      {R"(["a\"[[[[", "\\"])", 1, true},          // nor do escaped quotes end a string
      {deep64, JsonLimits::maxDepth, true},
      {"[" + deep64 + "]", JsonLimits::maxDepth, false},
      {std::string(1 << 20, '['), JsonLimits::maxDepth, false},
      {"", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(JsonLimits::NestingWithin(c.text, c.limit), c.within);
  }
}

}  // namespace
