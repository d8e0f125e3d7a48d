// Helpers shared by the machine tests: building machines, loading the test
// programs built with the project, reading the log back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "disk/tos_program.h"
#include "st/bus.h"
#include "st/frame.h"
#include "st/machine.h"
#include "tests/st/programs/mailbox.h"
#include "tests/support/files.h"
#include "tests/support/log_capture.h"
#include "tos/load_program.h"

namespace machine_test {

// The test programs' mailbox: the long they count in.
constexpr uint32_t kBox = MAILBOX;

inline std::unique_ptr<st::Machine> NewMachine() { return std::make_unique<st::Machine>(); }

inline std::string ProgramPath(const std::string& name) {
  // Appended in place: GCC 12 misreads the temporaries of a + b + c as out of
  // bounds.
  std::string path = QV_MACHINE_PROGRAMS;
  path += '/';
  path += name;
  return path;
}

// Parses and places a test program in a new machine (made current).
inline std::unique_ptr<st::Machine> Boot(const std::string& name) {
  auto m = NewMachine();
  std::vector<uint8_t> file = ReadFile(ProgramPath(name));
  EXPECT_FALSE(file.empty()) << "missing test program " << name;
  disk::LoadedProgram program;
  std::string error;
  EXPECT_TRUE(disk::ParseTosProgram(file, program, error)) << name << ": " << error;
  EXPECT_TRUE(tos::LoadProgram(*m, program, {}, "", error)) << name << ": " << error;
  return m;
}

inline int RunFrames(st::Machine& m, int frames) {
  int run = 0;
  for (; run < frames; ++run) {
    if (!st::RunFrame(m)) return run + 1;
  }
  return run;
}

using LogCapture = ::LogCapture;

inline uint32_t Long(const st::Machine& m, uint32_t a) { return st::PeekLong(m, a); }
inline uint16_t Word(const st::Machine& m, uint32_t a) { return st::PeekWord(m, a); }

}  // namespace machine_test
