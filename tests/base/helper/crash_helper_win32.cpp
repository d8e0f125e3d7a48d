// crash_helper LOGFILE MODE (Windows): opens LOGFILE as the log, installs
// the crash report, logs "helper ready" and then faults as MODE says:
//   segv (access violation), fpe (integer divide by zero), ill (illegal
//   instruction), stack (overflow), inside-log (a fault while Log holds its
//   lock).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/crash_report.h"
#include "base/log.h"
#include "base/std_streams.h"

namespace {

volatile std::uintptr_t bad_address = 16;
volatile int zero = 0;
volatile int seven = 7;
volatile int sink = 0;

__attribute__((noinline)) void WriteToBadAddress() {
  *reinterpret_cast<volatile int*>(bad_address) = 1;
}

__attribute__((noinline)) void DivideByZero() { sink = seven / zero; }

__attribute__((noinline)) void ExecuteIllegal() { __builtin_trap(); }

volatile int keep_going = 1;

__attribute__((noinline)) int Recurse(int depth) {
  volatile char block[4096];
  block[0] = static_cast<char>(depth);
  if (!keep_going) return block[0];
  return Recurse(depth + 1) + block[0];
}

}  // namespace

int main(int argc, char** argv) {
  base::PrepareStdStreams();
  if (argc != 3) return 2;
  base::OpenLog(argv[1]);
  base::InstallCrashReport();
  base::Log("helper ready");
  const char* mode = argv[2];
  if (std::strcmp(mode, "segv") == 0) WriteToBadAddress();
  if (std::strcmp(mode, "fpe") == 0) DivideByZero();
  if (std::strcmp(mode, "ill") == 0) ExecuteIllegal();
  if (std::strcmp(mode, "stack") == 0) sink = Recurse(0);
  if (std::strcmp(mode, "inside-log") == 0) {
    // %s of a bad pointer faults inside the formatting, with the lock free;
    // the report must still get through.
    base::Log("%s", reinterpret_cast<const char*>(bad_address));
  }
  return 3;
}
