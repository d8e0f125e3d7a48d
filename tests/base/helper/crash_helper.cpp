// crash_helper LOGFILE MODE: opens LOGFILE as the log, installs the crash
// report, logs "helper ready" and then crashes as MODE says:
//   segv, bus, fpe, ill, abort, stack (overflow), inside-log (a fault while
//   Log holds its lock).
// The faulting functions are left uninstrumented so that the sanitizer build
// faults the same way instead of reporting first.
#define _GNU_SOURCE 1
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/crash_report.h"
#include "base/log.h"

#define NO_CHECKS __attribute__((noinline, no_sanitize("address", "undefined")))

namespace {

volatile std::uintptr_t bad_address = 16;
volatile int zero = 0;
volatile int seven = 7;
volatile int sink = 0;

NO_CHECKS void WriteToBadAddress() { *reinterpret_cast<volatile int*>(bad_address) = 1; }

// Both operands volatile: the compiler cannot turn the division into
// comparisons (as it does for 1 / x).
NO_CHECKS void DivideByZero() { sink = seven / zero; }

NO_CHECKS void ExecuteIllegal() { __builtin_trap(); }

NO_CHECKS void ReadBeyondMappedFile() {
  // A page mapped from an empty file: touching it is a bus error.
  char name[] = "/tmp/crash-helper-XXXXXX";
  int fd = mkstemp(name);
  unlink(name);
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  if (page == MAP_FAILED) std::exit(3);
  sink = *static_cast<volatile char*>(page);
}

volatile int keep_going = 1;

NO_CHECKS int Recurse(int depth) {
  volatile char block[1024];
  block[0] = static_cast<char>(depth);
  if (!keep_going) return block[0];
  return Recurse(depth + 1) + block[0];
}

ssize_t CrashingWrite(void*, const char*, size_t) {
  WriteToBadAddress();
  return 0;
}

NO_CHECKS void CrashInsideLog() {
  // Standard error becomes a stream whose writes fault; Log writes to it
  // while holding the log lock.
  cookie_io_functions_t functions = {nullptr, CrashingWrite, nullptr, nullptr};
  FILE* crashing = fopencookie(nullptr, "w", functions);
  setvbuf(crashing, nullptr, _IONBF, 0);
  stderr = crashing;
  base::Log("this line faults while it is written");
}

NO_CHECKS void Run(const char* mode) {
  if (!std::strcmp(mode, "segv")) WriteToBadAddress();
  if (!std::strcmp(mode, "bus")) ReadBeyondMappedFile();
  if (!std::strcmp(mode, "fpe")) DivideByZero();
  if (!std::strcmp(mode, "ill")) ExecuteIllegal();
  if (!std::strcmp(mode, "abort")) std::abort();
  if (!std::strcmp(mode, "stack")) sink = Recurse(0);
  if (!std::strcmp(mode, "inside-log")) CrashInsideLog();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  base::OpenLog(argv[1]);
  base::InstallCrashReport();
  base::Log("helper ready");
  Run(argv[2]);
  base::Log("no crash");
  return 0;
}
