// The Windows side of the platform code: the crash report of a child that
// faults, the atomic writer over plain, read-only and open files, stop
// requests through the named events, and file stamps.
#include <gtest/gtest.h>

#include <windows.h>
// <windows.h> (through the test framework, too) names ReplaceFileA/W by this
// macro; undone before base/file_write.h declares base::ReplaceFile.
#undef ReplaceFile

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/crash_report.h"
#include "base/file_stamp.h"
#include "base/file_write.h"
#include "base/paths.h"
#include "base/stop_signal.h"
#include "tests/base/crash_lines.h"
#include "tests/support/files.h"
#include "tests/support/run_process.h"

namespace fs = std::filesystem;

namespace {

// Each mode runs the helper as a child that faults, then checks the exception code it ended with,
// the log it left and its captured output. A new mode needs its expected exception code in the
// table.
TEST(CrashReportWindows, ChildProcessLogsTheReportAndEndsWithTheExceptionCode) {
  const struct {
    const char* mode;
    unsigned long code;
  } cases[] = {
      {"segv", 0xC0000005ul},  {"fpe", 0xC0000094ul},        {"ill", 0xC000001Dul},
      {"stack", 0xC00000FDul}, {"inside-log", 0xC0000005ul},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    TempFolder folder;
    const std::string log_path = folder / "crash.log";
    const ProcessResult run = RunProcess({CRASH_HELPER_PATH, log_path, c.mode});
    // A helper that never faulted would return 3, or 2 for a wrong argument count, and so count as
    // exited; the exit code is printed to tell these apart.
    ASSERT_FALSE(run.exited) << "exit code " << run.exit_code << "\n" << run.output;
    EXPECT_EQ(run.windows_exception, c.code) << run.output;

    const std::vector<std::string> lines = Lines(ReadTextFile(log_path));
    // The helper's own line, the crash line and at least one frame. This must stay fatal: the
    // frame count below subtracts 2 from an unsigned size, which would wrap for a shorter log.
    ASSERT_GE(lines.size(), 3u) << ReadTextFile(log_path);
    EXPECT_EQ(lines[0], "helper ready");
    std::string code, where;
    ASSERT_TRUE(ParseCrashLine(lines[1], code, where)) << lines[1];
    char expected[16];
    std::snprintf(expected, sizeof expected, "0x%08lX", c.code);
    EXPECT_EQ(code, expected);
    // With inside-log the fault happens in the formatting code, which may belong to another
    // module, so the faulting address is not tied to the helper. The frames below must still reach
    // it.
    if (std::string(c.mode) != "inside-log") {
      EXPECT_EQ(where.rfind("crash_helper.exe+0x", 0), 0u) << lines[1];
    }
    // Numbered from 0, at most 32, walking through the helper's own frames.
    const size_t frames = lines.size() - 2;
    EXPECT_LE(frames, 32u);
    bool names_helper = false;
    for (size_t i = 0; i < frames; ++i) {
      std::string number;
      ASSERT_TRUE(ParseFrameLine(lines[2 + i], number, where)) << lines[2 + i];
      EXPECT_EQ(number, std::to_string(i));
      if (where.rfind("crash_helper.exe+0x", 0) == 0) names_helper = true;
    }
    EXPECT_TRUE(names_helper) << ReadTextFile(log_path);
    // The endless recursion is far deeper than 32 calls, so the report must fill its limit
    // exactly.
    if (std::string(c.mode) == "stack") {
      EXPECT_EQ(frames, 32u);
    }
    // The report also goes to the child's captured output, with the crash line and the first frame
    // next to each other.
    EXPECT_NE(run.output.find(lines[1] + "\n" + lines[2] + "\n"), std::string::npos) << run.output;
  }
}

__attribute__((noinline)) void CrashReportWindowsHere() {}

TEST(DescribeAddressWindows, ModuleAndOffsetOrPlainAddress) {
  // The handle of the running executable is its load address, so subtracting it from a function's
  // address gives the offset the text must show.
  const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
  const auto here = reinterpret_cast<std::uintptr_t>(&CrashReportWindowsHere);
  const std::string text = base::DescribeAddress(here);
  const std::string prefix = "test_base.exe+0x";
  ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
  EXPECT_EQ(std::stoull(text.substr(prefix.size()), nullptr, 16), here - base);
  // A system function may be placed in one DLL or another, so only the form is checked: a bare
  // module name without folders, then the offset.
  const std::string kernel =
      base::DescribeAddress(reinterpret_cast<std::uintptr_t>(&GetModuleHandleW));
  EXPECT_EQ(kernel.find('\\'), std::string::npos) << kernel;
  EXPECT_NE(kernel.find(".dll+0x"), std::string::npos) << kernel;
  // No module is loaded at so low an address, which leaves the plain hexadecimal form.
  EXPECT_EQ(base::DescribeAddress(0x10), "0x10");
}

// Counts the direct entries of a folder, so that a stray temporary file shows up as a count above
// 1.
size_t EntriesIn(const fs::path& folder) {
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (void)entry;
    ++entries;
  }
  return entries;
}

TEST(ReplaceFileWindows, ReplacesWholeAndLeavesNothingBehind) {
  TempFolder folder;
  const std::string path = folder / "save.dat";
  // The old text is longer on purpose: writing "new" over it in place without cutting the file
  // would leave the old tail behind.
  WriteTextFile(path, "old contents, longer than the new");
  const base::WriteResult result = base::ReplaceFile(path, "new", 3);
  ASSERT_TRUE(result.written) << result.reason;
  EXPECT_EQ(ReadTextFile(path), "new");
  EXPECT_EQ(EntriesIn(folder.path), 1u) << "no temporary file is left";

  // A new file, in a folder whose name has a blank and non-ASCII letters.
  const fs::path odd = folder.path / fs::path(u8"Spielstände und Ärger");
  fs::create_directory(odd);
  const std::string inside = base::PathText(odd / "new.dat");
  EXPECT_TRUE(base::ReplaceFile(inside, "abc", 3).written);
  // Read back through the fs::path rather than the converted text, so a name garbled on its way
  // through PathText would be noticed.
  EXPECT_EQ(ReadFile(odd / "new.dat"), (std::vector<uint8_t>{'a', 'b', 'c'}));

  // A missing folder fails with the system's reason and makes nothing.
  const base::WriteResult missing = base::ReplaceFile(folder / "no/such.dat", "x", 1);
  EXPECT_FALSE(missing.written);
  // This flag is kept for files refused because of their read-only attribute; other failures only
  // carry a reason.
  EXPECT_FALSE(missing.read_only);
  EXPECT_FALSE(missing.reason.empty());
}

TEST(ReplaceFileWindows, AReadOnlyFileIsLeftAlone) {
  TempFolder folder;
  const std::string path = folder / "locked.dat";
  WriteTextFile(path, "keep me");
  const std::wstring wide = fs::path(path).wstring();
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  const base::WriteResult result = base::ReplaceFile(path, "lost", 4);
  EXPECT_FALSE(result.written);
  EXPECT_TRUE(result.read_only);
  EXPECT_EQ(result.reason, "read-only file");
  EXPECT_EQ(ReadTextFile(path), "keep me");
  // Windows refuses to delete a read-only file, so the attribute is cleared before the folder is
  // cleaned up.
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(ReplaceFileWindows, AFileOpenElsewhereWithoutSharingFailsAndKeepsItsContents) {
  TempFolder folder;
  const std::string path = folder / "busy.dat";
  WriteTextFile(path, "in use");
  // A share mode of 0 bars every other open, for reading, writing or deleting, until this handle
  // is closed, so the file cannot be replaced meanwhile.
  HANDLE held = CreateFileW(fs::path(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const base::WriteResult result = base::ReplaceFile(path, "new", 3);
  // Closed before the checks, because reading the contents back would be refused as well while it
  // is held.
  CloseHandle(held);
  EXPECT_FALSE(result.written);
  EXPECT_FALSE(result.reason.empty());
  EXPECT_EQ(ReadTextFile(path), "in use");
  EXPECT_EQ(EntriesIn(folder.path), 1u) << "the temporary file is removed again";
}

TEST(StopRequestWindows, TheNamedEventsStandForTheSignals) {
  // The name depends on both the process id and the signal, so a request reaches one process and
  // asks for one kind of stop.
  EXPECT_NE(base::StopEventName(1234, SIGTERM), base::StopEventName(1234, SIGINT));
  EXPECT_NE(base::StopEventName(1234, SIGTERM), base::StopEventName(1235, SIGTERM));

  base::CatchStopSignals();
  EXPECT_EQ(base::StopSignalReceived(), 0);
  // OpenEventA never creates an event, so a handle here proves that CatchStopSignals made it under
  // this name.
  HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE,
                            base::StopEventName(GetCurrentProcessId(), SIGINT).c_str());
  ASSERT_NE(event, nullptr);
  SetEvent(event);
  CloseHandle(event);
  // The watcher thread records it; wait for it a bounded number of steps.
  for (int i = 0; i < 500 && base::StopSignalReceived() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(base::StopSignalReceived(), SIGINT);
  EXPECT_EQ(base::StopSignalName(base::StopSignalReceived()), "SIGINT");
  // A named event vanishes when its last handle is closed, so the failed open below shows that the
  // release closed the SIGTERM event.
  base::ReleaseStopSignals();
  // Released: the events are gone with the handler.
  EXPECT_EQ(OpenEventA(EVENT_MODIFY_STATE, FALSE,
                       base::StopEventName(GetCurrentProcessId(), SIGTERM).c_str()),
            nullptr);
}

TEST(FileStampWindows, SizeIndexAndWriteTimeTellVersionsApart) {
  TempFolder folder;
  const std::string path = folder / "settings.txt";
  EXPECT_FALSE(base::StampOf(path).exists);
  WriteTextFile(path, "a=1\n");
  const base::FileStamp first = base::StampOf(path);
  ASSERT_TRUE(first.exists);
  // Four bytes means the newline was written as it is; a carriage return added to it would make
  // five.
  EXPECT_EQ(first.size, 4u);
  EXPECT_EQ(base::StampOf(path), first) << "nothing changed";
  // The same size, a write time set 100 ns later: a different stamp.
  HANDLE file = CreateFileW(fs::path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME written;
  ULARGE_INTEGER ticks;
  // File times count 100 ns ticks from 1601 and the stamp counts nanoseconds from 1970; the
  // constant is the distance in ticks. A stamp of 1000 ns is 10 ticks, the extra tick makes 11,
  // and reading it back must give 1100 ns.
  ticks.QuadPart = static_cast<ULONGLONG>(first.modified_ns / 100 + 116444736000000000 + 1);
  written.dwLowDateTime = ticks.LowPart;
  written.dwHighDateTime = ticks.HighPart;
  // The null arguments leave the creation and access times alone, so only the write time differs.
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
  CloseHandle(file);
  const base::FileStamp later = base::StampOf(path);
  EXPECT_EQ(later.modified_ns, first.modified_ns + 100);
  EXPECT_FALSE(later == first);
  // Replaced by another file (as an editor saves): another file index.
  ASSERT_TRUE(base::ReplaceFile(path, "a=2\n", 4).written);
  // The new text is also 4 bytes long, so the size cannot tell the two files apart; the index
  // does, because the replacement is a new file put in the old one's place.
  EXPECT_NE(base::StampOf(path).index, first.index);
}

}  // namespace
