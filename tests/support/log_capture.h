// Sends the log to a temporary file for the lifetime of the object, so the
// lines a test's run writes can be checked.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "tests/support/files.h"

class LogCapture {
 public:
  LogCapture() {
    path_ = folder_ / "log.txt";
    base::OpenLog(path_);
  }
  ~LogCapture() {
    // Closed before the folder goes (Windows removes no open file).
    base::OpenLog("");
  }
  std::vector<std::string> Lines() const {
    std::ifstream in(path_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Has(const std::string& line) const {
    for (const std::string& l : Lines()) {
      if (l.find(line) != std::string::npos) return true;
    }
    return false;
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (const std::string& l : Lines()) n += l.find(text) != std::string::npos;
    return n;
  }

 private:
  TempFolder folder_;
  std::string path_;
};
