// The crash report: a child process crashes on purpose; its log must hold
// the report and it must die of the same signal.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <signal.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/crash_report.h"
#include "tests/base/crash_lines.h"
#include "tests/support/run_process.h"

namespace {

// Checks the crash report from three sides: the line parsers on fixed texts, a helper process that
// crashes in each of its modes, and direct calls for exception codes and address texts. The child
// test reads the helper's log back through Lines, ParseCrashLine and ParseFrameLine, so the
// parsers' own test tells a broken parser from a broken report. Crashing in a separate process
// lets this program live on and see which signal ended the helper.
TEST(CrashReport, LineParsersOfThisTest) {
  std::string a, b;
  EXPECT_TRUE(ParseCrashLine("CRASH: exception 0xC0000005 at quorvex+0x1A2B", a, b));
  EXPECT_TRUE(ParseCrashLine("CRASH: exception 0x40000015 at 0x10", a, b));
  // Lower-case digits are refused in the code and in the offset alike.
  EXPECT_FALSE(ParseCrashLine("CRASH: exception 0xc0000005 at quorvex+0x1A2B", a, b));
  EXPECT_FALSE(ParseCrashLine("CRASH: exception 0xC0000005 at quorvex+0x1a2b", a, b));
  EXPECT_FALSE(ParseCrashLine("CRASH: exception 0xC0000005 at /usr/bin/quorvex+0x1A2B", a, b));
  EXPECT_TRUE(ParseFrameLine("  #12 libc.so.6+0x2724A", a, b));
  EXPECT_FALSE(ParseFrameLine(" #12 libc.so.6+0x2724A", a, b));
  EXPECT_FALSE(ParseFrameLine("  #x libc.so.6+0x2724A", a, b));
}

struct CrashCase {
  const char* mode;
  int signal;
  const char* code;
  bool fault_in_helper;  // the faulting instruction is the helper's own code
};

TEST(CrashReport, ChildProcessLogsTheReportAndDiesOfItsSignal) {
  const CrashCase cases[] = {
      {"segv", SIGSEGV, "0xC0000005", true},       {"bus", SIGBUS, "0xC0000006", true},
      {"fpe", SIGFPE, "0xC0000094", true},         {"ill", SIGILL, "0xC000001D", true},
      {"abort", SIGABRT, "0x40000015", false},     {"stack", SIGSEGV, "0xC0000005", true},
      {"inside-log", SIGSEGV, "0xC0000005", true},
  };
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(c.mode);
    TempFolder folder;
    std::string log_path = folder / "crash.log";
    ProcessResult run = RunProcess({CRASH_HELPER_PATH, log_path, c.mode});
    // A helper that survives its mode returns normally, and so do its early exits for bad
    // arguments or a failed mapping; each of them stops the test here.
    ASSERT_FALSE(run.exited) << "exit code " << run.exit_code << "\n" << run.output;
    EXPECT_EQ(run.signal, c.signal) << run.output;

    std::vector<std::string> lines = Lines(ReadTextFile(log_path));
    // The ready line, the crash line and at least one frame: the indexing below, up to lines[2],
    // relies on it.
    ASSERT_GE(lines.size(), 3u) << ReadTextFile(log_path);
    EXPECT_EQ(lines[0], "helper ready");
    std::string code, where;
    ASSERT_TRUE(ParseCrashLine(lines[1], code, where)) << lines[1];
    EXPECT_EQ(code, c.code);
    // abort() raises its signal from inside the C library, so that mode's address need not lie in
    // the helper.
    if (c.fault_in_helper) {
      EXPECT_EQ(where.rfind("crash_helper+0x", 0), 0u) << lines[1];
    }

    // Numbered from 0, at most 32, and the helper's own functions among them.
    size_t frames = lines.size() - 2;
    EXPECT_LE(frames, 32u);
    bool names_helper = false;
    for (size_t i = 0; i < frames; ++i) {
      // Frames follow the ready line and the crash line, so frame i is at index 2 + i.
      const std::string& line = lines[2 + i];
      std::string number;
      ASSERT_TRUE(ParseFrameLine(line, number, where)) << line;
      EXPECT_EQ(number, std::to_string(i));
      if (where.rfind("crash_helper+0x", 0) == 0) names_helper = true;
    }
    EXPECT_TRUE(names_helper);
    // The recursion goes far deeper than the limit, so the list must be full.
    if (std::string(c.mode) == "stack") {
      EXPECT_EQ(frames, 32u);
    }

    // The same lines reached standard error.
    EXPECT_NE(run.output.find(lines[1] + "\n" + lines[2] + "\n"), std::string::npos) << run.output;
  }
}

// The signal alone does not settle the code: SIGFPE gives a different one for each si_code listed,
// while both SIGSEGV causes share one. SIGTERM, which is no crash, gives 0.
TEST(CrashReport, ExceptionCodes) {
  const struct {
    int signal, code;
    unsigned long expected;
  } cases[] = {
      {SIGSEGV, SEGV_MAPERR, 0xC0000005},
      {SIGSEGV, SEGV_ACCERR, 0xC0000005},
      {SIGBUS, BUS_ADRERR, 0xC0000006},
      {SIGILL, ILL_ILLOPN, 0xC000001D},
      {SIGFPE, FPE_INTDIV, 0xC0000094},
      {SIGFPE, FPE_INTOVF, 0xC0000095},
      {SIGFPE, FPE_FLTDIV, 0xC000008E},
      {SIGFPE, FPE_FLTOVF, 0xC0000091},
      {SIGFPE, FPE_FLTINV, 0xC0000090},
      {SIGABRT, SI_TKILL, 0x40000015},
      {SIGTERM, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base::ExceptionCodeForSignal(c.signal, c.code), c.expected)
        << c.signal << " " << c.code;
  }
}

// Stores the load address through data. A non-zero return ends dl_iterate_phdr's walk; going on
// would overwrite it with a later library's.
int FindMainProgramBase(struct dl_phdr_info* info, size_t, void* data) {
  *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
  return 1;  // the first object listed is the program itself
}

TEST(DescribeAddress, ModuleAndOffsetOrPlainAddress) {
  std::uintptr_t base = 0;
  dl_iterate_phdr(FindMainProgramBase, &base);
  // A function of this program, so the module name is known beforehand.
  std::uintptr_t here = reinterpret_cast<std::uintptr_t>(&FindMainProgramBase);
  std::string text = base::DescribeAddress(here);
  const std::string prefix = "test_base+0x";
  ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
  ASSERT_TRUE(IsUpperHex(text.substr(prefix.size()))) << text;
  // The offset counts from the load address: loaded at 0x5000, a function at 0x7A40 must read as
  // 0x2A40.
  EXPECT_EQ(std::stoull(text.substr(prefix.size()), nullptr, 16), here - base);

  // A C library function is named after its library.
  std::string libc = base::DescribeAddress(reinterpret_cast<std::uintptr_t>(&dl_iterate_phdr));
  EXPECT_EQ(libc.find('/'), std::string::npos) << libc;
  EXPECT_NE(libc.find(".so"), std::string::npos) << libc;

  EXPECT_EQ(base::DescribeAddress(0x10), "0x10");
  EXPECT_EQ(base::DescribeAddress(0xDEADBEEF000ull), "0xDEADBEEF000");

  char small[8];
  // Text too long for the buffer is cut, not dropped: eight bytes hold seven characters and the
  // closing null.
  base::DescribeAddress(0xABCDEF12345ull, small, sizeof small);
  EXPECT_EQ(std::string(small), "0xABCDE");
}

}  // namespace
