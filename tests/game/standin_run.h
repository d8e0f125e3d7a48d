// Whole headless runs of the real executable on the stand-in game disks,
// shared by the game and skel tests: the log, RAM dumps and the exit code.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace standin {

namespace fs = std::filesystem;

// A RAM dump of the run (1 MB from address 0).
struct Ram {
  std::vector<uint8_t> bytes;
  uint8_t Byte(uint32_t a) const { return a < bytes.size() ? bytes[a] : 0; }
  uint16_t Word(uint32_t a) const { return static_cast<uint16_t>(Byte(a) << 8 | Byte(a + 1)); }
  int16_t Signed(uint32_t a) const { return static_cast<int16_t>(Word(a)); }
  uint32_t Long(uint32_t a) const { return static_cast<uint32_t>(Word(a)) << 16 | Word(a + 2); }
};

struct Result {
  int exit_code = -1;
  std::string log;
  bool Has(const std::string& line) const { return log.find(line + "\n") != std::string::npos; }
  bool Contains(const std::string& text) const { return log.find(text) != std::string::npos; }
};

class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("qv_standin_") + info->test_suite_name() + "_" +
                                        info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "user");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }
  // Runs the executable headless on `disk` with the arguments; a RAM dump
  // taken before frame `dump_frame` runs (-1: none) lands in `ram`.
  Result Start(const std::string& disk, std::vector<std::string> args, int dump_frame = -1) {
    if (dump_frame >= 0)
      args.push_back("--dump=" + std::to_string(dump_frame) + ":" + (dir_ / "ram.bin").string());
    std::vector<std::string> command = {QV_QUORVEX, "--headless", "--disk=" + disk,
                                        "--userdata=" + (dir_ / "user").string()};
    command.insert(command.end(), args.begin(), args.end());
    ProcessSetup setup;
    setup.separate_error = true;
    const ProcessResult run = RunProcess(command, setup);
    // Kept beside the log for a failed test's folder.
    WriteTextFile((dir_ / "stderr.txt").string(), run.error);
    Result r;
    r.exit_code = run.exited ? run.exit_code : -1;
    std::vector<uint8_t> log = ReadFile(dir_ / "user" / "quorvex.log");
    r.log.assign(log.begin(), log.end());
    // A run that never wrote its log (one that did not start, say) shows
    // what it printed instead.
    if (r.log.empty()) r.log = run.output + run.error;
    if (dump_frame >= 0) ram.bytes = ReadFile(dir_ / "ram.bin");
    return r;
  }
  void WriteSettings(const std::string& text) {
    std::ofstream out(dir_ / "user" / "settings.txt");
    out << text;
  }

  fs::path dir_;
  Ram ram;
};

}  // namespace standin
