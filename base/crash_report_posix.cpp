// The crash report on POSIX systems: signal handlers for the fatal faults,
// a stack walk with backtrace() and module names from dladdr().
//
// Each signal is shown with the Windows exception code of the same kind of
// fault, so a report reads the same on every platform:
//   SIGSEGV              0xC0000005  access violation
//   SIGBUS               0xC0000006  in-page error (bad mapping)
//   SIGILL               0xC000001D  illegal instruction
//   SIGFPE  divide by 0  0xC0000094  (integer), 0xC000008E (floating point)
//   SIGFPE  overflow     0xC0000095  (integer), 0xC0000091 (floating point)
//   SIGFPE  other        0xC0000090  floating-point invalid operation
//   SIGABRT              0x40000015  fatal application exit (abort)
#include "base/crash_report.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdio>
#include <cstring>

#include "base/log.h"

namespace base {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 32;

// The handler's own stack, so a stack overflow can still be reported.
alignas(16) char alternate_stack[256 * 1024];

std::uintptr_t FaultAddress(const siginfo_t* info, void* context) {
  (void)info;
  const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
  (void)uc;
  return reinterpret_cast<std::uintptr_t>(info->si_addr);
#endif
}

void OnFatalSignal(int signal_number, siginfo_t* info, void* context) {
  char where[292];
  char line[400];
  std::uintptr_t pc = FaultAddress(info, context);
  DescribeAddress(pc, where, sizeof where);
  std::snprintf(line, sizeof line, "CRASH: exception 0x%08lX at %s",
                ExceptionCodeForSignal(signal_number, info->si_code), where);
  LogFromCrashHandler(line);

  // backtrace() sees this handler, the kernel's signal trampoline, the
  // faulting function (at the fault address itself) and then its callers.
  // The report lists the callers, so it starts after the frame at the fault
  // address; when that frame cannot be found (a fault with no unwind data,
  // an abort inside the C library) it starts after the trampoline.
  void* frames[kMaxFrames + 8];
  int count = backtrace(frames, kMaxFrames + 8);
  int first = -1;
  for (int i = 0; i < count; ++i) {
    if (reinterpret_cast<std::uintptr_t>(frames[i]) == pc) {
      first = i + 1;
      break;
    }
  }
  if (first < 0) first = count > 2 ? 2 : count;
  for (int i = first, n = 0; i < count && n < kMaxFrames; ++i, ++n) {
    std::uintptr_t address = reinterpret_cast<std::uintptr_t>(frames[i]);
    if (address == 0) break;
    DescribeAddress(address, where, sizeof where);
    std::snprintf(line, sizeof line, "  #%d %s", n, where);
    LogFromCrashHandler(line);
  }

  // SA_RESETHAND has put the default action back; the signal raised here
  // stays pending until the handler returns and then ends the process
  // (a fault also repeats when its instruction runs again).
  raise(signal_number);
}

}  // namespace

unsigned long ExceptionCodeForSignal(int signal_number, int signal_code) {
  switch (signal_number) {
    case SIGSEGV: return 0xC0000005ul;
    case SIGBUS: return 0xC0000006ul;
    case SIGILL: return 0xC000001Dul;
    case SIGABRT: return 0x40000015ul;
    case SIGFPE:
      switch (signal_code) {
        case FPE_INTDIV: return 0xC0000094ul;
        case FPE_INTOVF: return 0xC0000095ul;
        case FPE_FLTDIV: return 0xC000008Eul;
        case FPE_FLTOVF: return 0xC0000091ul;
        default: return 0xC0000090ul;
      }
    default: return 0;
  }
}

void DescribeAddress(std::uintptr_t address, char* out, std::size_t out_size) {
  if (out_size == 0) return;
  if (out_size > 292) out_size = 292;  // at most 291 characters
  Dl_info info;
  std::memset(&info, 0, sizeof info);
  if (dladdr(reinterpret_cast<void*>(address), &info) != 0 && info.dli_fname && info.dli_fname[0]) {
    const char* name = std::strrchr(info.dli_fname, '/');
    name = name ? name + 1 : info.dli_fname;
    std::uintptr_t base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    std::snprintf(out, out_size, "%s+0x%llX", name,
                  static_cast<unsigned long long>(address - base));
  } else {
    std::snprintf(out, out_size, "0x%llX", static_cast<unsigned long long>(address));
  }
}

void InstallCrashReport() {
  // The first backtrace() call loads the unwinder; do it now, not inside a
  // signal handler where loading a library could deadlock.
  void* warm_up[1];
  backtrace(warm_up, 1);

  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);

  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kFatalSignals) sigaction(signal_number, &action, nullptr);
}

}  // namespace base
