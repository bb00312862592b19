// The data folder's lock on real files: one holder per folder, let go when the holder ends, and a lock
// file that is not a regular file of its own is never followed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "TempDataFolder.h"
#include "platform/core/Log.h"
#include "platform/sdk/DataFolderLock.h"

namespace {

namespace fs = std::filesystem;
using Result = DataFolderLock::Result;

TEST(DataFolderLock, OneHolderAtATimeAndAnEndedHolderLetsGo) {
  TempDataFolder folder;
  ASSERT_EQ(DataFolderLock::Acquire(), Result::Held);
  EXPECT_TRUE(DataFolderLock::held());
  EXPECT_EQ(DataFolderLock::Acquire(), Result::Held);  // holding it already counts
  EXPECT_EQ(std::stol(folder.Read("wreckway.lock")), static_cast<long>(getpid()));

  // Another game: to the kernel any other open of the lock file is another holder.
  const int other = ::open(DataFolderLock::FilePath().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  DataFolderLock::Release();
  EXPECT_FALSE(DataFolderLock::held());
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(::pwrite(other, "4242\n", 5, 0), 5);

  long holder = 0;
  EXPECT_EQ(DataFolderLock::Acquire(&holder), Result::Busy);
  EXPECT_EQ(holder, 4242);
  EXPECT_FALSE(DataFolderLock::held());
  ::close(other);  // the other game ends, in whatever way: its lock goes with it
  EXPECT_EQ(DataFolderLock::Acquire(), Result::Held);
  DataFolderLock::Release();
}

TEST(DataFolderLock, AnotherFolderTakesItsOwnLockAndLetsTheFirstGo) {
  TempDataFolder first;
  ASSERT_EQ(DataFolderLock::Acquire(), Result::Held);
  const fs::path firstLock = DataFolderLock::FilePath();
  TempDataFolder second;
  ASSERT_EQ(DataFolderLock::Acquire(), Result::Held);
  EXPECT_TRUE(second.Exists("wreckway.lock"));
  const int probe = ::open(firstLock.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  EXPECT_EQ(::flock(probe, LOCK_EX | LOCK_NB), 0);
  ::close(probe);
  DataFolderLock::Release();
}

TEST(DataFolderLock, AnOddLockFileIsNeverFollowed) {
  const struct {
    const char* label;
    bool link;  // else a folder
  } cases[] = {{"a link to a file outside", true}, {"a folder", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDataFolder folder;
    folder.Write("outside.txt", "precious");
    if (c.link) fs::create_symlink(folder.path() / "outside.txt", DataFolderLock::FilePath());
    else fs::create_directory(DataFolderLock::FilePath());
    LogCapture log;
    EXPECT_EQ(DataFolderLock::Acquire(), Result::Unavailable);
    EXPECT_FALSE(DataFolderLock::held());
    EXPECT_TRUE(log.ContainsFragment("this run goes on without the lock"));
    EXPECT_EQ(folder.Read("outside.txt"), "precious");
  }
}

}  // namespace
