// Helpers of the benchmark commands: microseconds since a moment, a list of
// timings with its median and maximum, the build's programs folder and a
// machine with a program file loaded.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/executable_path.h"
#include "base/file_read.h"
#include "disk/tos_program.h"
#include "st/machine.h"
#include "st/ym2149.h"
#include "tos/load_program.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Us(Clock::time_point from) {
  return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
}

struct Times {
  std::vector<double> us;
  void Add(double v) { us.push_back(v); }
  double Median() {
    if (us.empty()) return 0;
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
  }
  double Max() const { return us.empty() ? 0 : *std::max_element(us.begin(), us.end()); }
  // One indented line: what, median, maximum and how many.
  void Print(const char* what) {
    std::printf("  %-34s median %8.1f us, max %8.1f (%zu)\n", what, Median(), Max(), us.size());
  }
};

// The first argument, else the programs folder of the build the command is
// in (build/programs beside build/tools).
inline std::filesystem::path ProgramsFolder(int argc, char** argv) {
  if (argc > 1) return argv[1];
  return base::ExecutablePath(argv[0]).parent_path().parent_path() / "programs";
}

// A machine with the program at `path` loaded and sound at the output rate;
// null with `error` when the file cannot be read, parsed or placed.
inline std::unique_ptr<st::Machine> LoadMachine(const std::string& path, std::string& error) {
  std::vector<uint8_t> file = base::ReadWholeFile(path).value_or(std::vector<uint8_t>{});
  disk::LoadedProgram program;
  if (file.empty() || !disk::ParseTosProgram(file, program, error)) {
    error = path + ": " + (error.empty() ? "unreadable" : error);
    return nullptr;
  }
  auto m = std::make_unique<st::Machine>();
  if (!tos::LoadProgram(*m, program, {}, "", error)) {
    error = "load failed: " + error;
    return nullptr;
  }
  st::SetSampleRate(m->ym, st::kAudioSampleRate);
  return m;
}

}  // namespace bench
