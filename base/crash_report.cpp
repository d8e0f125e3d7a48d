/*
 * Gives a code address's name as a string, through the platform's buffer-filling overload.
 */
#include "base/crash_report.h"

namespace base {

std::string DescribeAddress(std::uintptr_t address) {
  // Holds the longest name, 291 characters, plus its terminator.
  char text[292];
  DescribeAddress(address, text, sizeof text);
  return text;
}

}  // namespace base
