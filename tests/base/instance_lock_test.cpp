// The instance lock: one holder at a time, the next one after a release,
// and after its holder was killed; a file that cannot be made is a failure
// with the system's reason.
#include "base/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace {

using base::InstanceLock;

// Both locks live in one process, so the test relies on a lock that shuts out a second
// InstanceLock object there too, not just another process. The same second object is refused and
// then succeeds, which shows that a kHeld result leaves it usable for another try.
TEST(InstanceLock, OneHolderAtATime) {
  TempFolder folder;
  const std::string path = folder / "quorvex.lock";
  std::string error;
  InstanceLock first;
  ASSERT_EQ(first.Take(path, error), InstanceLock::Result::kTaken) << error;
  EXPECT_TRUE(first.Held());
  InstanceLock second;
  EXPECT_EQ(second.Take(path, error), InstanceLock::Result::kHeld);
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_EQ(second.Take(path, error), InstanceLock::Result::kTaken) << error;
}

TEST(InstanceLock, AKilledHolderDoesNotBlockTheNext) {
  TempFolder folder;
  const std::string path = folder / "quorvex.lock";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock lock;
    std::string error;
    // The result crosses the pipe as one byte, 1 for taken, so the parent tries the lock only once
    // the child really holds it.
    const char taken = lock.Take(path, error) == InstanceLock::Result::kTaken ? 1 : 0;
    if (write(ready[1], &taken, 1) != 1) _exit(2);
    // The child sleeps with the lock held until SIGKILL, which gives it no chance to run a
    // destructor or a release.
    pause();
    _exit(0);
  }
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  ASSERT_EQ(taken, 1);
  std::string error;
  InstanceLock mine;
  EXPECT_EQ(mine.Take(path, error), InstanceLock::Result::kHeld);
  kill(child, SIGKILL);
  // The kill returns without waiting for the child to end; reaping it first makes sure the system
  // has closed its files before the lock is tried again.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(mine.Take(path, error), InstanceLock::Result::kTaken) << error;
  close(ready[0]);
  close(ready[1]);
}

TEST(InstanceLock, AFileThatCannotBeMadeFails) {
  TempFolder folder;
  std::string error;
  InstanceLock lock;
  EXPECT_EQ(lock.Take(folder / "missing/quorvex.lock", error), InstanceLock::Result::kFailed);
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(lock.Held());
}

}  // namespace
