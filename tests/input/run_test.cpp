// Whole windowless runs of the real executable on a test program that
// records every IKBD byte it receives: scripted key and pad presses go
// through the controls exactly as a player's do, so these check the road
// from an SDL event to the bytes the game reads, and the quit rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace fs = std::filesystem;

namespace {

struct Received {
  int frame;  // the program's own frame count when the byte arrived
  uint8_t byte;
};

// The game state word at $630C2 is set by pokes: its two halves lie at
// $52FC2 and $52FC4 from the program's start ($10100).
const std::vector<std::string> kTitle = {"--poke=0:52FC2:0001", "--poke=0:52FC4:561C"};
const std::vector<std::string> kInPlay = {"--poke=0:52FC2:0001", "--poke=0:52FC4:1FDA"};
const std::vector<std::string> kPaused = {"--poke=0:52FC2:0001", "--poke=0:52FC4:1E32"};

class InputRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("qv_input_run_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Runs the recorder headless; the log goes to log_.
  int Run(std::vector<std::string> args) {
    std::vector<std::string> command = {QV_QUORVEX, "--headless",
                                        std::string("--disk=") + QV_INPUT_DISK,
                                        "--userdata=" + (dir_ / "user").string()};
    command.insert(command.end(), args.begin(), args.end());
    const ProcessResult run = RunProcess(command);
    log_ = ReadTextFile((dir_ / "user" / "quorvex.log").string());
    return run.exited ? run.exit_code : -1;
  }
  bool Logged(const std::string& line) const { return log_.find(line + "\n") != std::string::npos; }

  // What the program recorded, from a RAM dump.
  std::vector<Received> Bytes(const fs::path& dump) {
    std::vector<uint8_t> ram = ReadFile(dump);
    EXPECT_EQ(ram.size(), 1048576u);
    std::vector<Received> out;
    if (ram.size() != 1048576u) return out;
    EXPECT_EQ((ram[0x1000] << 24) | (ram[0x1001] << 16) | (ram[0x1002] << 8) | ram[0x1003],
              0x1A5C0DE5)
        << "the recorder did not start";
    int count = (ram[0x1104] << 8) | ram[0x1105];
    for (int i = 0; i < count && i < 512; ++i) {
      size_t at = 0x1200 + 4 * static_cast<size_t>(i);
      out.push_back({(ram[at] << 8) | ram[at + 1], ram[at + 2]});
    }
    return out;
  }
  static std::vector<uint8_t> Values(const std::vector<Received>& r) {
    std::vector<uint8_t> v;
    for (const Received& x : r) v.push_back(x.byte);
    return v;
  }

  fs::path dir_;
  std::string log_;
};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(InputRun, KeysAndSticksReachTheGameInPlay) {
  std::string dump = (dir_ / "ram.bin").string();
  int code =
      Run(Join(kInPlay, {"--press=20:Space", "--press=30:T", "--press=40:padback",
                         "--press=50:Left", "--press=60:gx", "--dump=70:" + dump, "--frames=71"}));
  ASSERT_EQ(code, 0) << log_;
  std::vector<Received> got = Bytes(dump);
  // Space in play: joystick 1 fires (the packet $FF, state), the key itself
  // reaches the ST only on release. T goes through as a key. Back taps P.
  // The left arrow moves joystick 0 (packet $FE). "gx" is no key here.
  EXPECT_EQ(Values(got), (std::vector<uint8_t>{0xFF, 0x80, 0xB9, 0xFF, 0x00, 0x14, 0x94, 0x19, 0x99,
                                               0xFE, 0x04, 0xCB, 0xFE, 0x00}))
      << log_;
  ASSERT_EQ(got.size(), 14u);
  // A scripted press goes down before its first frame runs and up before
  // the third. Back's tap comes after that frame's controls step, so its
  // release follows three frames later.
  EXPECT_EQ(got[2].frame - got[0].frame, 1);  // fire from frame 21, release in 22
  EXPECT_EQ(got[6].frame - got[5].frame, 2);  // T
  EXPECT_EQ(got[8].frame - got[7].frame, 3);  // P
  EXPECT_EQ(got[7].frame - got[5].frame, 10);
}

TEST_F(InputRun, JoystickKeysReachTheGameWhenPaused) {
  std::string dump = (dir_ / "ram.bin").string();
  int code = Run(Join(kPaused, {"--press=10:Space", "--press=20:Return", "--press=30:pady",
                                "--dump=40:" + dump, "--frames=41"}));
  ASSERT_EQ(code, 0) << log_;
  // Paused, Space and Return are keys as well as joystick fire; Y taps T
  // (the tentacle word is not $000189BC).
  EXPECT_EQ(Values(Bytes(dump)), (std::vector<uint8_t>{0x39, 0xFF, 0x80, 0xB9, 0xFF, 0x00, 0x1C,
                                                       0xFE, 0x80, 0x9C, 0xFE, 0x00, 0x14, 0x94}))
      << log_;
}

TEST_F(InputRun, EscapeTwiceOnTheTitleEndsTheRun) {
  int code = Run(Join(kTitle, {"--press=10:Escape:1", "--press=12:Escape:1", "--frames=200"}));
  EXPECT_EQ(code, 0) << log_;
  EXPECT_TRUE(Logged("QVRX1MEG.PRG ended after 13 frames")) << log_;
}

TEST_F(InputRun, OneEscapeOnTheTitleDoesNotEndTheRun) {
  int code = Run(Join(kTitle, {"--press=10:Escape:1", "--frames=60"}));
  EXPECT_EQ(code, 0) << log_;
  EXPECT_TRUE(Logged("QVRX1MEG.PRG ended after 60 frames")) << log_;
}

TEST_F(InputRun, BOnThePauseScreenQuitsToTheTitle) {
  std::string dump = (dir_ / "ram.bin").string();
  // Paused until frame 20, when the game is in play again.
  int code = Run(Join(
      kPaused, {"--press=10:padb:1", "--poke=20:52FC4:1FDA", "--dump=30:" + dump, "--frames=31"}));
  ASSERT_EQ(code, 0) << log_;
  std::vector<Received> got = Bytes(dump);
  // O resumes, then X, the game's quit key in play.
  EXPECT_EQ(Values(got), (std::vector<uint8_t>{0x18, 0x98, 0x2D, 0xAD})) << log_;
  EXPECT_TRUE(Logged("quit to the title")) << log_;
  EXPECT_TRUE(Logged("QVRX1MEG.PRG ended after 31 frames")) << log_;
}

}  // namespace
