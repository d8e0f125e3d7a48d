// Sends the log to a temporary file for the lifetime of the object, so the
// lines a test's run writes can be checked.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/log.h"

class LogCapture {
 public:
  LogCapture() {
    path_ = (std::filesystem::temp_directory_path() /
             ("qv_machine_log_" + std::to_string(::getpid()) + ".txt"))
                .string();
    base::OpenLog(path_);
  }
  ~LogCapture() {
    base::OpenLog("");
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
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
  std::string path_;
};
