// The command line as the program gets it: "quorvex" and then `args`.
#pragma once

#include <string>
#include <vector>

#include "settings/options.h"

namespace settings_test {

inline settings::RunOptions Parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"quorvex"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return settings::ParseOptions(static_cast<int>(argv.size()), argv.data());
}

}  // namespace settings_test
