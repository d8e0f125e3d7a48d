// Reading the crash report's lines, for the crash report tests of both
// platforms.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits a log into lines and checks them against the fixed shapes of a crash report.
// ParseCrashLine and ParseFrameLine cut a line by position and hand its address part to
// IsAddressText, which leaves the digits to IsUpperHex. Both may have overwritten their out
// parameters before returning false, so those count only after true.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool IsUpperHex(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// "module+0xOFFSET" or "0xADDRESS", upper-case hexadecimal.
bool IsAddressText(const std::string& text) {
  if (text.rfind("0x", 0) == 0 && IsUpperHex(text.substr(2))) return true;
  size_t plus = text.find("+0x");
  if (plus == std::string::npos || plus == 0) return false;
  std::string module = text.substr(0, plus);
  // A slash fails the module part, so only a bare file name passes, not a full path.
  return module.find_first_of(" +/") == std::string::npos && IsUpperHex(text.substr(plus + 3));
}

// "CRASH: exception 0xXXXXXXXX at WHERE"
bool ParseCrashLine(const std::string& line, std::string& code, std::string& where) {
  const std::string prefix = "CRASH: exception ";
  // 14 is the ten characters of the code plus the four of " at ", which keeps the cuts below in
  // range.
  if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 14) return false;
  code = line.substr(prefix.size(), 10);
  if (code.rfind("0x", 0) != 0 || !IsUpperHex(code.substr(2))) return false;
  if (line.compare(prefix.size() + 10, 4, " at ") != 0) return false;
  where = line.substr(prefix.size() + 14);
  return IsAddressText(where);
}

// "  #N WHERE"
bool ParseFrameLine(const std::string& line, std::string& number, std::string& where) {
  if (line.rfind("  #", 0) != 0) return false;
  // The search starts past the two leading blanks.
  size_t space = line.find(' ', 3);
  if (space == std::string::npos) return false;
  number = line.substr(3, space - 3);
  where = line.substr(space + 1);
  return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos &&
         IsAddressText(where);
}

}  // namespace
