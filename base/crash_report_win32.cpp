// The crash report on Windows: an unhandled-exception filter, and a
// vectored handler for stack overflow (which never reaches the filter).
// The stack is walked from the exception's context with the unwind data of
// each function (RtlLookupFunctionEntry, RtlVirtualUnwind); a function
// without unwind data is a leaf, whose return address is at the stack
// pointer. After the report the process ends with the exception's code.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "base/crash_report.h"
#include "base/log.h"

namespace base {

namespace {

constexpr int kMaxFrames = 32;
// Stack kept back for the report when the stack overflows.
constexpr ULONG kStackGuarantee = 64 * 1024;

volatile LONG reporting = 0;

void Report(EXCEPTION_POINTERS* info) {
  char where[292];
  char line[400];
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  DescribeAddress(reinterpret_cast<std::uintptr_t>(record->ExceptionAddress), where, sizeof where);
  std::snprintf(line, sizeof line, "CRASH: exception 0x%08lX at %s",
                static_cast<unsigned long>(record->ExceptionCode), where);
  LogFromCrashHandler(line);

  CONTEXT context = *info->ContextRecord;
  for (int i = 0; i < kMaxFrames; ++i) {
    DWORD64 image_base = 0;
    PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &image_base, nullptr);
    if (function) {
      PVOID handler_data = nullptr;
      DWORD64 establisher_frame = 0;
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context,
                       &handler_data, &establisher_frame, nullptr);
    } else {
      context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
      context.Rsp += 8;
    }
    if (context.Rip == 0) break;
    DescribeAddress(static_cast<std::uintptr_t>(context.Rip), where, sizeof where);
    std::snprintf(line, sizeof line, "  #%d %s", i, where);
    LogFromCrashHandler(line);
  }
}

[[noreturn]] void ReportAndEnd(EXCEPTION_POINTERS* info) {
  // One report, from the first thread that gets here.
  if (InterlockedCompareExchange(&reporting, 1, 0) == 0) Report(info);
  TerminateProcess(GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
  for (;;) Sleep(INFINITE);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info) { ReportAndEnd(info); }

DWORD WINAPI ReportOnFreshStack(void* info) {
  ReportAndEnd(static_cast<EXCEPTION_POINTERS*>(info));
}

LONG WINAPI OnVectoredException(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
    // The overflowing thread has next to no stack left: the report runs on
    // a thread of its own, which ends the process.
    HANDLE reporter = CreateThread(nullptr, 256 * 1024, ReportOnFreshStack, info, 0, nullptr);
    if (reporter) WaitForSingleObject(reporter, INFINITE);
    ReportAndEnd(info);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

unsigned long ExceptionCodeForSignal(int, int) { return 0; }

void DescribeAddress(std::uintptr_t address, char* out, std::size_t out_size) {
  if (out_size == 0) return;
  if (out_size > 292) out_size = 292;  // at most 291 characters
  char name[260];
  std::memset(name, 0, sizeof name);
  name[0] = '?';
  HMODULE module = nullptr;
  if (GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(address), &module) &&
      module) {
    GetModuleFileNameA(module, name, sizeof name - 1);
    const char* file = std::strrchr(name, '\\');
    file = file ? file + 1 : name;
    std::snprintf(
        out, out_size, "%s+0x%llX", file,
        static_cast<unsigned long long>(address - reinterpret_cast<std::uintptr_t>(module)));
  } else {
    std::snprintf(out, out_size, "0x%llX", static_cast<unsigned long long>(address));
  }
}

void InstallCrashReport() {
  ULONG guarantee = kStackGuarantee;
  SetThreadStackGuarantee(&guarantee);
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(OnUnhandledException);
  AddVectoredExceptionHandler(1, OnVectoredException);
}

}  // namespace base
