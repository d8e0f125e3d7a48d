// Run-ahead that follows the game's own answer time. LAGK.PRG answers
// joystick 1 a set number of frames later (programs/lag_main.c): the
// measurement on copies must find exactly that and leave the machine as it
// was, and the executable must then run ahead so that a press shows in the
// very next picture shown (--vshot), on that program and on the demo's main
// game.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "disk/tos_program.h"
#include "session/lag_meter.h"
#include "session/run_ahead.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "st/wiring.h"
#include "tests/game/standin_run.h"
#include "tos/load_program.h"

namespace {

constexpr uint32_t kDelay = 0x60040;  // LAGK.PRG's delay word

class LagMeterTest : public ::testing::Test {
 protected:
  // A fresh machine with the program loaded.
  void Load() {
    st::SetCurrentMachine(nullptr);
    m_ = std::make_unique<st::Machine>();
    std::ifstream in(QV_LAG_PRG, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    disk::LoadedProgram program;
    std::string error;
    ASSERT_TRUE(disk::ParseTosProgram(file, program, error)) << QV_LAG_PRG << ": " << error;
    ASSERT_TRUE(tos::LoadProgram(*m_, program, {}, "", error)) << error;
  }
  void TearDown() override { st::SetCurrentMachine(nullptr); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(st::RunFrame(*m_).running);
      m_->audio.clear();
    }
  }
  // Measures with `budget` frames a step; -1 when it never ends.
  int32_t Measure(session::LagMeter& meter, int32_t budget) {
    meter.Begin(*m_);
    for (int step = 0; step < 1000; ++step) {
      if (meter.Step(*m_, budget)) return meter.Lag();
      EXPECT_TRUE(meter.Busy());
    }
    return -1;
  }

  std::unique_ptr<st::Machine> m_;
};

TEST_F(LagMeterTest, FindsTheProgramsAnswerTimeAndChangesNothing) {
  struct Case {
    uint8_t delay;
    uint8_t held;  // joystick 1 as the machine holds it
    int32_t lag;   // 0: nothing measured
  };
  const Case cases[] = {
      // The VBL after the frame the packet arrives in reads it, and the
      // frame after that shows it: two frames, then one more per frame of
      // delay.
      {0, 0, 2},
      {1, 0, 3},
      {2, 0, 4},
      {3, 0, 5},
      {5, 0, 7},
      {6, 0, 8},
      // Later than the frames watched: not measured.
      {7, 0, 0},
      {12, 0, 0},
      // Every probe is some bit set, the program sees only "any bit": with a
      // direction held, nothing the meter can do changes the picture.
      {0, 0x01, 0},
      {2, 0x08, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.delay) + ", held " + std::to_string(c.held));
    Load();
    if (HasFatalFailure()) return;
    m_->ram[kDelay + 1] = c.delay;
    st::JoystickEvent(*m_, 1, c.held);
    Frames(30);
    const std::vector<uint8_t> ram(m_->ram.begin(), m_->ram.end());
    const std::vector<uint32_t> picture = m_->frame;
    const uint64_t clock = m_->clock;
    for (int32_t budget : {1, 3, 100}) {
      SCOPED_TRACE("budget " + std::to_string(budget));
      session::LagMeter meter;
      EXPECT_EQ(Measure(meter, budget), c.lag);
      EXPECT_FALSE(meter.Busy());
      EXPECT_TRUE(std::equal(ram.begin(), ram.end(), m_->ram.begin())) << "RAM";
      EXPECT_EQ(m_->frame, picture);
      EXPECT_EQ(m_->clock, clock);
      EXPECT_EQ(m_->acia.joy_state[1], c.held);
    }
  }
}

using standin::Result;
namespace fs = std::filesystem;

class AutoRunAhead : public standin::Run {
 protected:
  // The picture shown after `frame` frames, with and without a press of
  // `key` in that frame: whether they differ.
  bool PressShows(const std::string& disk, std::vector<std::string> args, const std::string& key,
                  int frame, Result* log = nullptr) {
    args.push_back("--frames=" + std::to_string(frame + 5));
    const fs::path plain = dir_ / "plain.bmp";
    const fs::path pressed = dir_ / "pressed.bmp";
    std::vector<std::string> with_press = args;
    args.push_back("--vshot=" + std::to_string(frame + 1) + ":" + plain.string());
    with_press.push_back("--press=" + std::to_string(frame) + ":" + key + ":10");
    with_press.push_back("--vshot=" + std::to_string(frame + 1) + ":" + pressed.string());
    const Result a = Start(disk, args);
    const Result b = Start(disk, with_press);
    EXPECT_EQ(a.exit_code, 0) << a.log;
    EXPECT_EQ(b.exit_code, 0) << b.log;
    if (log) *log = b;
    const std::vector<uint8_t> plain_bmp = ReadFile(plain);
    EXPECT_FALSE(plain_bmp.empty());
    return plain_bmp != ReadFile(pressed);
  }
};

TEST_F(AutoRunAhead, RunsAheadByTheMeasuredAnswerLessOne) {
  struct Case {
    int delay;
    int lag;
    int ahead;
    bool next_frame;  // the press shows in the next picture shown
  };
  const Case cases[] = {
      {0, 2, 1, true},
      {1, 3, 2, true},
      {3, 5, 4, true},
      // Four frames at most.
      {5, 7, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.delay));
    const std::vector<std::string> args = {"--program=LAGK.PRG",
                                           "--poke=0:4FF40:" + std::to_string(c.delay)};
    std::vector<std::string> automatic = args;
    automatic.push_back("--run-ahead=auto");
    Result log;
    EXPECT_EQ(PressShows(QV_LAG_DISK, automatic, "j1up", 400, &log), c.next_frame);
    const std::string lag = "run-ahead auto: the game answers in " + std::to_string(c.lag);
    EXPECT_TRUE(log.Has(lag + " frames")) << log.log;
    EXPECT_TRUE(log.Has(session::RunAheadLine(c.ahead))) << log.log;
    // Without run-ahead the press shows frames later.
    EXPECT_FALSE(PressShows(QV_LAG_DISK, args, "j1up", 400));
    // As many frames ahead as the measurement gave, fixed: the same.
    std::vector<std::string> fixed = args;
    fixed.push_back("--run-ahead=" + std::to_string(c.ahead));
    EXPECT_EQ(PressShows(QV_LAG_DISK, fixed, "j1up", 400), c.next_frame);
  }
}

// --vshot is the picture shown: the machine's own without run-ahead (as
// --shot), else the one of frames later, as a plain run reaches it with the
// same input held. Two shots of one frame are both written; one that cannot
// be written is left out and the run goes on.
TEST_F(AutoRunAhead, ViewShotIsThePictureShown) {
  const std::vector<std::string> play = {"--press=60:j1fire:3", "--press=100:j1left:40",
                                         "--frames=150"};
  auto shots = [&](const std::string& tag, std::vector<std::string> args) {
    args.insert(args.end(), play.begin(), play.end());
    for (int n : {120, 122, 123}) {
      args.push_back("--shot=" + std::to_string(n) + ":" +
                     (dir_ / (tag + "s" + std::to_string(n))).string());
      args.push_back("--vshot=" + std::to_string(n) + ":" +
                     (dir_ / (tag + "v" + std::to_string(n))).string());
    }
    args.push_back("--vshot=120:" + (dir_ / (tag + "again")).string());
    args.push_back("--vshot=121:" + (dir_ / "no such folder" / "x.bmp").string());
    const Result r = Start(QV_DEMO_DISK, args);
    EXPECT_EQ(r.exit_code, 0) << r.log;
    EXPECT_TRUE(r.Contains("ended after 150 frames")) << r.log;
    EXPECT_FALSE(r.Contains("x.bmp")) << r.log;
  };
  auto read = [&](const std::string& name) {
    std::vector<uint8_t> bytes = ReadFile(dir_ / name);
    EXPECT_EQ(bytes.size(), 54u + 320 * 200 * 3) << name;
    return bytes;
  };
  shots("plain", {});
  shots("ahead", {"--run-ahead=3"});
  EXPECT_EQ(read("plainv120"), read("plains120"));
  EXPECT_EQ(read("plainagain"), read("plains120"));
  EXPECT_EQ(read("aheads120"), read("plains120"));
  EXPECT_EQ(read("aheadv120"), read("plains123"));
  EXPECT_EQ(read("aheadagain"), read("plains123"));
  EXPECT_NE(read("plains120"), read("plains123")) << "the game moves: the pictures must differ";
  EXPECT_NE(read("aheadv122"), read("plains122"));
}

// The run_ahead setting takes auto as the option does.
TEST_F(AutoRunAhead, TheSettingTakesAuto) {
  WriteSettings("run_ahead=auto\n");
  const Result r = Start(QV_LAG_DISK, {"--program=LAGK.PRG", "--poke=0:4FF40:1", "--frames=100"});
  EXPECT_TRUE(r.Has("run-ahead auto: the game answers in 3 frames")) << r.log;
  EXPECT_TRUE(r.Has("run-ahead 2 frames")) << r.log;
}

// The demo's main game in play: a shot fired shows in the next picture
// shown with auto, and not without run-ahead.
TEST_F(AutoRunAhead, PressShowsInTheNextFrameOnTheDemosMainGame) {
  const std::vector<std::string> play = {"--press=60:j1fire:3", "--press=100:j1left:20"};
  std::vector<std::string> automatic = play;
  automatic.push_back("--run-ahead=auto");
  Result log;
  EXPECT_TRUE(PressShows(QV_DEMO_DISK, automatic, "j1fire", 400, &log));
  EXPECT_TRUE(log.Contains("run-ahead auto: the game answers in ")) << log.log;
  EXPECT_FALSE(PressShows(QV_DEMO_DISK, play, "j1fire", 400));
}

}  // namespace
