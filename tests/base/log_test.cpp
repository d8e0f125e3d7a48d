// The log: both outputs, truncation, the line limit, threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "tests/support/run_process.h"

namespace {

// Points the log somewhere harmless again after each test.
class LogTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the folder still exists when the new log
  // is opened in it.
  void TearDown() override { base::OpenLog((folder / "after.log")); }
  TempFolder folder;
};

TEST_F(LogTest, LineGoesToStandardErrorAndTheFile) {
  base::OpenLog(folder / "q.log");
  testing::internal::CaptureStderr();
  base::Log("renderer %s", "gpu");
  // A newline inside the message is kept as it is, and one more is added at the end.
  base::Log("two\nphysical lines %d", 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "renderer gpu\ntwo\nphysical lines 2\n");
  // Flushed line by line: readable before the log is closed.
  EXPECT_EQ(ReadTextFile(folder / "q.log"), "renderer gpu\ntwo\nphysical lines 2\n");
}

TEST_F(LogTest, LongLinesAreCutTo1023Characters) {
  base::OpenLog(folder / "q.log");
  std::string long_text(3000, 'x');
  testing::internal::CaptureStderr();
  base::Log("%s", long_text.c_str());
  // Ends the capture and drops its text; GoogleTest allows only one capture of standard error at a
  // time.
  testing::internal::GetCapturedStderr();
  // The newline comes on top of the 1023 characters, so a cut line still ends properly.
  EXPECT_EQ(ReadTextFile(folder / "q.log"), std::string(1023, 'x') + "\n");
}

TEST_F(LogTest, OpenTruncatesAndReplacesTheFile) {
  WriteTextFile(folder / "q.log", "a previous run\n");
  testing::internal::CaptureStderr();
  base::OpenLog(folder / "q.log");
  base::Log("first");
  base::OpenLog(folder / "r.log");
  base::Log("second");
  base::OpenLog(folder / "q.log");
  // Opening q.log a second time has emptied it again, so "first" is gone and only this line
  // remains.
  base::Log("third");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadTextFile(folder / "q.log"), "third\n");
  EXPECT_EQ(ReadTextFile(folder / "r.log"), "second\n");
}

TEST_F(LogTest, UnopenableFileLeavesStandardErrorOnly) {
  base::OpenLog(folder / "q.log");
  // The failed open must also let go of q.log, which stays empty below.
  base::OpenLog(folder / "no/such/folder/q.log");
  testing::internal::CaptureStderr();
  base::Log("still here");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "still here\n");
  EXPECT_EQ(ReadTextFile(folder / "q.log"), "");
  EXPECT_FALSE(std::filesystem::exists(folder / "no"));
}

TEST_F(LogTest, LinesFromThreadsNeverInterleave) {
  base::OpenLog(folder / "q.log");
  testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  const int kThreads = 4, kLines = 300;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Each thread repeats its own letter, so a line mixing two threads cannot match its leading
      // digit.
      std::string body(200, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) base::Log("%d %s", t, body.c_str());
    });
  }
  // All threads must finish before the file is read, or the count would fall short.
  for (std::thread& thread : threads) thread.join();
  testing::internal::GetCapturedStderr();
  std::istringstream lines(ReadTextFile(folder / "q.log"));
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    // One digit, a space and 200 letters; this needs thread numbers below 10.
    ASSERT_EQ(line.size(), 202u) << line;
    int t = line[0] - '0';
    ASSERT_EQ(line, std::to_string(t) + " " + std::string(200, static_cast<char>('a' + t)));
    ++count;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
