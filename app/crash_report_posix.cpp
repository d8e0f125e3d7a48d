// Crash report on POSIX systems (in progress).
#include "app/crash_report.h"

#include <cstdio>

void InstallCrashReport() {}

void DescribeAddress(std::uintptr_t address, char* out, std::size_t out_size) {
  // snprintf ends the text within out_size and cuts what does not fit.
  std::snprintf(out, out_size, "0x%llX", static_cast<unsigned long long>(address));
}

// Sixteen hex digits, "0x" and the terminator take 19 bytes, so this buffer never cuts the text.
std::string DescribeAddress(std::uintptr_t address) {
  char text[292];
  DescribeAddress(address, text, sizeof text);
  return text;
}

unsigned long ExceptionCodeForSignal(int, int) { return 0; }
