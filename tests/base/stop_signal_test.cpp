// The stop signals: a SIGTERM or SIGINT is recorded, not acted on, while the
// handler is installed; the handlers it replaced come back on release; a
// second signal ends the process as the default action would.
#include "base/stop_signal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t earlier_handler_calls = 0;
extern "C" void EarlierHandler(int) { earlier_handler_calls = earlier_handler_calls + 1; }

using Handler = void (*)(int);

Handler Installed(int signal_number) {
  struct sigaction now = {};
  sigaction(signal_number, nullptr, &now);
  return now.sa_handler;
}

TEST(StopSignals, AreRecordedWhileCaughtAndTheEarlierHandlersComeBack) {
  // In a child, so the signal recorded there stays there.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGTERM, EarlierHandler);
    signal(SIGINT, EarlierHandler);
    int failures = 0;
    if (base::StopSignalReceived() != 0) failures |= 1;
    base::CatchStopSignals();
    base::CatchStopSignals();  // a second install keeps the first one's handlers
    if (Installed(SIGTERM) == EarlierHandler || Installed(SIGINT) == EarlierHandler) failures |= 2;
    raise(SIGINT);
    if (base::StopSignalReceived() != SIGINT || earlier_handler_calls != 0) failures |= 4;
    base::ReleaseStopSignals();
    if (Installed(SIGTERM) != EarlierHandler || Installed(SIGINT) != EarlierHandler) failures |= 8;
    // Released: the earlier handler has the signal again, and what was
    // recorded stays.
    raise(SIGTERM);
    if (earlier_handler_calls != 1 || base::StopSignalReceived() != SIGINT) failures |= 16;
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(StopSignals, ASecondSignalEndsTheProcess) {
  for (int second : {SIGTERM, SIGINT}) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      base::CatchStopSignals();
      raise(SIGTERM);
      raise(second);
      _exit(base::StopSignalReceived() == SIGTERM ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << second;
    EXPECT_EQ(WTERMSIG(status), second);
  }
}

TEST(StopSignals, Names) {
  EXPECT_EQ(base::StopSignalName(SIGTERM), "SIGTERM");
  EXPECT_EQ(base::StopSignalName(SIGINT), "SIGINT");
  EXPECT_EQ(base::StopSignalName(SIGHUP), "signal " + std::to_string(SIGHUP));
}

}  // namespace
