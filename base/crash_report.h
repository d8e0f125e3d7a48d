// The crash report: a process-wide handler for fatal faults that writes
//   CRASH: exception 0x%08lX at %s
// and up to 32 lines "  #%d %s" (the call stack, callers of the faulting
// function first) into the log, then lets the process die as it would have.
// On POSIX systems the handler catches SIGSEGV, SIGBUS, SIGFPE, SIGILL and
// SIGABRT and shows each as the Windows exception code of the same fault
// (see ExceptionCodeForSignal), so the two platforms log alike. On Windows
// an unhandled-exception filter and a vectored handler for stack overflow
// report, and the process then ends with the exception's code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace base {

// Installs the handlers; called right after OpenLog.
void InstallCrashReport();

// Names a code address: "module+0xOFFSET" (the module's file name without
// its folder) or "0xADDRESS" outside every module; upper-case hexadecimal,
// at most 291 characters. Safe to call from the crash handler.
void DescribeAddress(std::uintptr_t address, char* out, std::size_t out_size);
std::string DescribeAddress(std::uintptr_t address);

// The exception code shown for a POSIX signal and its si_code (0 when the
// signal is not one the report handles; always 0 on Windows, where the
// report sees the exceptions themselves).
unsigned long ExceptionCodeForSignal(int signal_number, int signal_code);

}  // namespace base
