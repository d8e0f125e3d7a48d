// Whole-machine runs of the 68000 test programs of this folder: a program
// reading a disk file and saving a new one (read back by a second run), the
// keyboard through TOS handlers and through the ACIA directly, and sound
// checked numerically in the machine's samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/log.h"
#include "disk/disk_image.h"
#include "disk/tos_program.h"
#include "programs/mailbox.h"
#include "st/acia_ikbd.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "st/ym2149.h"
#include "tests/support/files.h"
#include "tests/support/hook_handlers.h"
#include "tos/load_program.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBox = BOX_ADDRESS;
constexpr uint32_t kCmd = CMD_ADDRESS;
constexpr uint32_t kDone = DONE_ADDRESS;
constexpr uint32_t kCount = COUNT_ADDRESS;
constexpr uint32_t kLog = LOG_ADDRESS;
constexpr uint32_t kReady = 0x600DF00D;

uint32_t Box(const st::Machine& m, int i) { return st::PeekLong(m, kBox + 4 * i); }

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("quorvex-tos-run-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    base::OpenLog((dir / "run.log").string());
  }
  void TearDown() override {
    st::SetCurrentMachine(nullptr);
    base::OpenLog("");
    fs::remove_all(dir);
  }

  std::unique_ptr<st::Machine> Boot(const std::vector<uint8_t>& file, disk::DiskFiles files) {
    auto m = std::make_unique<st::Machine>();
    disk::LoadedProgram program;
    std::string error;
    EXPECT_TRUE(disk::ParseTosProgram(file, program, error)) << error;
    EXPECT_TRUE(tos::LoadProgram(*m, program, std::move(files), (dir / "user").string(), error))
        << error;
    st::SetSampleRate(m->ym, st::kAudioSampleRate);
    return m;
  }
  std::unique_ptr<st::Machine> BootProgram(const std::string& name) {
    auto file = ReadFile(fs::path(QV_TOS_PROGRAMS) / name);
    EXPECT_FALSE(file.empty()) << name;
    auto m = Boot(file, {});
    Frames(*m, 3);
    EXPECT_EQ(Box(*m, 0) == kReady || Box(*m, 2) == kReady, true) << name << " did not start";
    return m;
  }

  // Runs frames, keeping the samples they produce.
  void Frames(st::Machine& m, int n) {
    for (int i = 0; i < n && !m.stopped; ++i) {
      st::RunFrame(m);
      audio.insert(audio.end(), m.audio.begin(), m.audio.end());
      m.audio.clear();
    }
  }
  // Hands the program a command and runs until it has carried it out.
  void Command(st::Machine& m, uint16_t cmd) {
    uint16_t done = st::PeekWord(m, kDone);
    st::PokeWord(m, kCmd, cmd);
    for (int i = 0; i < 10 && st::PeekWord(m, kDone) == done; ++i) Frames(m, 1);
    ASSERT_EQ(st::PeekWord(m, kDone), uint16_t(done + 1)) << "command " << cmd;
  }

  std::string LogText() { return ReadTextFile((dir / "run.log").string()); }

  fs::path dir;
  std::vector<float> audio;
};

// --- Files -------------------------------------------------------------

uint32_t Mix(const std::vector<uint8_t>& data) {
  uint32_t sum = 0;
  for (uint8_t b : data) sum = sum * 31 + b;
  return sum;
}

TEST_F(ProgramRun, FilesAreReadFromTheDiskSavedAndReadBackNextTime) {
  std::string error;
  std::vector<uint8_t> image = disk::ReadDiskImage(QV_TOS_FILES_DISK, error);
  ASSERT_FALSE(image.empty()) << error;
  const disk::DiskFiles disk = disk::ReadDiskFiles(image);
  ASSERT_TRUE(disk.count("FILES.PRG"));
  ASSERT_TRUE(disk.count("INPUT.DAT"));
  const std::vector<uint8_t> input = ReadFile(QV_TOS_INPUT_FILE);
  ASSERT_EQ(disk.at("INPUT.DAT"), input);

  auto m = Boot(disk.at("FILES.PRG"), disk);
  Frames(*m, 20);
  ASSERT_TRUE(m->stopped);
  EXPECT_EQ(Box(*m, 0), 1u);
  EXPECT_EQ(int32_t(Box(*m, 1)), -33);  // nothing saved yet
  EXPECT_EQ(Box(*m, 2), 6u);
  EXPECT_EQ(Box(*m, 3), input.size());
  EXPECT_EQ(Box(*m, 4), Mix(input));
  EXPECT_EQ(Box(*m, 5), input.size() - 10);
  EXPECT_EQ(Box(*m, 6), 4u);
  const size_t t = input.size() - 10;
  EXPECT_EQ(Box(*m, 7),
            uint32_t(input[t] << 24 | input[t + 1] << 16 | input[t + 2] << 8 | input[t + 3]));
  EXPECT_EQ(Box(*m, 8), 0u);  // clamped to the start
  EXPECT_EQ(Box(*m, 9), 2u);
  EXPECT_EQ(Box(*m, 10), uint32_t(input[0] << 8 | input[1]));
  EXPECT_EQ(Box(*m, 11), 0u);
  EXPECT_EQ(int32_t(Box(*m, 12)), -37);
  EXPECT_EQ(Box(*m, 13), 6u);
  EXPECT_EQ(Box(*m, 14), 100u);
  EXPECT_EQ(Box(*m, 15), 200u);
  EXPECT_EQ(Box(*m, 16), 0u);
  EXPECT_NE(LogText().find("program ended (Pterm)"), std::string::npos);

  const fs::path saved = dir / "user" / "SCORES.DAT";
  std::vector<uint8_t> want(300);
  for (int i = 0; i < 300; ++i) want[i] = uint8_t(i * 7 + 3);
  ASSERT_EQ(ReadFile(saved), want);
  EXPECT_EQ(Box(*m, 17), Mix(want));
  EXPECT_NE(LogText().find("saved " + saved.string() + " (300 bytes)"), std::string::npos);

  // The next session lays the user folder's files over the disk's.
  disk::DiskFiles files = disk;
  for (const auto& entry : fs::directory_iterator(dir / "user")) {
    std::string name = entry.path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    files[name] = ReadFile(entry.path());
  }
  st::SetCurrentMachine(nullptr);
  auto second = Boot(disk.at("FILES.PRG"), files);
  Frames(*second, 20);
  ASSERT_TRUE(second->stopped);
  EXPECT_EQ(Box(*second, 0), 2u);
  EXPECT_EQ(Box(*second, 1), 300u);
  EXPECT_EQ(Box(*second, 2), Mix(want));
  EXPECT_EQ(Box(*second, 3), 0u);
}

// --- Keyboard through TOS ---------------------------------------------

struct Entry {
  char kind;
  uint8_t a, b, c;
  bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
  char text[32];
  std::snprintf(text, sizeof text, "%c %02X %02X %02X", e.kind, e.a, e.b, e.c);
  return out << text;
}

class KeyboardProgram : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    m = BootProgram("KEYBOARD.PRG");
    ASSERT_EQ(Box(*m, 0), 0x2000u);
    ASSERT_EQ(Box(*m, 1), 1u) << "Initmous did not set mousevec";
  }
  // The entries logged since the last call.
  std::vector<Entry> Take() {
    Frames(*m, 3);
    std::vector<Entry> out;
    uint16_t n = st::PeekWord(*m, kCount);
    for (uint16_t i = seen; i < n; ++i) {
      uint32_t a = kLog + 4u * i;
      out.push_back({char(m->ram[a]), m->ram[a + 1], m->ram[a + 2], m->ram[a + 3]});
    }
    seen = n;
    return out;
  }
  std::unique_ptr<st::Machine> m;
  uint16_t seen = 0;
};

TEST_F(KeyboardProgram, KeysReachBconinAndCconin) {
  st::KeyEvent(*m, 0x1E, true);
  st::KeyEvent(*m, 0x1E, false);
  st::KeyEvent(*m, 0x2A, true);  // left Shift
  st::KeyEvent(*m, 0x1E, true);
  st::KeyEvent(*m, 0x1E, false);
  st::KeyEvent(*m, 0x2A, false);
  st::KeyEvent(*m, 0x39, true);
  st::KeyEvent(*m, 0x39, false);
  EXPECT_EQ(Take(),
            (std::vector<Entry>{{'K', 0x1E, 'a', 0}, {'K', 0x1E, 'A', 0}, {'K', 0x39, ' ', 0}}));
  Command(*m, 5);
  st::KeyEvent(*m, 0x1C, true);
  st::KeyEvent(*m, 0x1C, false);
  EXPECT_EQ(Take(), (std::vector<Entry>{{'K', 0x1C, 0x0D, 0}}));
  EXPECT_EQ(m->tos.shift_state, 0);
}

TEST_F(KeyboardProgram, MouseMovesAboveAndBelowTheThresholds) {
  st::MouseEvent(*m, 10, -2, 0);
  EXPECT_EQ(Take(), (std::vector<Entry>{{'M', 0xF8, 10, 0xFE}}));
  st::MouseEvent(*m, 300, 0, 2);
  EXPECT_EQ(Take(),
            (std::vector<Entry>{{'M', 0xFA, 127, 0}, {'M', 0xFA, 127, 0}, {'M', 0xFA, 46, 0}}));
  st::MouseEvent(*m, 0, 0, 0);  // left button up
  EXPECT_EQ(Take(), (std::vector<Entry>{{'M', 0xF8, 0, 0}}));

  Command(*m, 2);  // thresholds 4/4
  st::MouseEvent(*m, 3, 0, 0);
  EXPECT_TRUE(Take().empty());
  st::MouseEvent(*m, 1, 1, 0);
  EXPECT_EQ(Take(), (std::vector<Entry>{{'M', 0xF8, 4, 1}}));

  Command(*m, 3);  // Y origin at the bottom
  st::MouseEvent(*m, 0, 5, 0);
  EXPECT_EQ(Take(), (std::vector<Entry>{{'M', 0xF8, 0, 0xFB}}));

  Command(*m, 7);  // Initmous(0): mouse off
  st::MouseEvent(*m, 50, 50, 0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(KeyboardProgram, JoysticksInBothReportingModes) {
  st::JoystickEvent(*m, 1, 0x81);  // fire + up on port 1
  st::JoystickEvent(*m, 0, 0x04);  // port 0 is the mouse: nothing
  EXPECT_EQ(Take(), (std::vector<Entry>{{'J', 0xFF, 0x00, 0x81}}));
  Command(*m, 1);  // joystick event reporting
  st::JoystickEvent(*m, 0, 0x08);
  st::JoystickEvent(*m, 1, 0x00);
  EXPECT_EQ(Take(), (std::vector<Entry>{{'J', 0xFE, 0x08, 0x81}, {'J', 0xFF, 0x08, 0x00}}));
  st::MouseEvent(*m, 20, 0, 0);  // the mouse is off in joystick mode
  EXPECT_TRUE(Take().empty());
  Command(*m, 6);  // joysticks off
  st::JoystickEvent(*m, 1, 0x02);
  EXPECT_TRUE(Take().empty());
}

TEST_F(KeyboardProgram, IkbdResetRestoresTheDefaults) {
  Command(*m, 1);
  Command(*m, 3);
  EXPECT_TRUE(m->acia.mouse_y_invert);
  Command(*m, 6);
  EXPECT_FALSE(m->acia.joy_events);
  Command(*m, 4);  // $80 $01 through Ikbdws
  Frames(*m, 2);
  EXPECT_TRUE(m->acia.joy_events);
  EXPECT_TRUE(m->acia.mouse_on);
  EXPECT_FALSE(m->acia.mouse_y_invert);
  EXPECT_TRUE(m->acia.queue.empty());  // the $F0 answer went through the ACIA
  EXPECT_FALSE(m->acia.full);
  EXPECT_TRUE(Take().empty());  // and is neither a key nor a packet
  st::MouseEvent(*m, 0, 5, 0);
  EXPECT_EQ(Take(), (std::vector<Entry>{{'M', 0xF8, 0, 5}}));
}

TEST_F(KeyboardProgram, ManyKeysArriveOneByteAt7812Baud) {
  for (int i = 0; i < 20; ++i) {
    st::KeyEvent(*m, 0x10, true);
    st::KeyEvent(*m, 0x10, false);
  }
  // 40 bytes at one per 10,240 cycles need 409,600 cycles: a frame of
  // 160,256 cycles delivers at most 16 of them.
  Frames(*m, 1);
  uint16_t after_one = st::PeekWord(*m, kCount) - seen;
  EXPECT_LE(after_one, 8);
  EXPECT_GE(after_one, 6);
  EXPECT_EQ(Take().size(), 20u);
  EXPECT_EQ(st::PeekWord(*m, kCount), 20);
}

// --- The ACIA read directly -------------------------------------------

TEST_F(ProgramRun, AciaReadByTheProgramsOwnInterruptRoutine) {
  auto m = BootProgram("ACIA.PRG");
  st::KeyEvent(*m, 0x39, true);
  st::MouseEvent(*m, 5, -5, 1);
  st::JoystickEvent(*m, 1, 0x80);
  st::KeyEvent(*m, 0x39, false);
  Frames(*m, 3);
  std::vector<uint8_t> got(&m->ram[kLog], &m->ram[kLog] + st::PeekWord(*m, kCount));
  EXPECT_EQ(got, (std::vector<uint8_t>{0x39, 0xF9, 0x05, 0xFB, 0xFF, 0x80, 0xB9}));
  EXPECT_TRUE(m->tos.console_keys.empty());  // the TOS handler never ran

  // Spacing: bytes queued at once arrive at most one per 10,240 cycles.
  for (int i = 0; i < 40; ++i) st::KeyEvent(*m, 0x20, i % 2 == 0);
  const uint16_t before = st::PeekWord(*m, kCount);
  uint64_t start = m->clock;
  std::vector<int> per_frame;
  while (st::PeekWord(*m, kCount) < before + 40 && m->clock - start < 10 * 160256) {
    uint16_t c = st::PeekWord(*m, kCount);
    Frames(*m, 1);
    per_frame.push_back(st::PeekWord(*m, kCount) - c);
  }
  ASSERT_EQ(st::PeekWord(*m, kCount), before + 40);
  for (int n : per_frame) EXPECT_LE(n, 16);
  EXPECT_GE(per_frame.size(), 3u);  // 409,600 cycles at least
}

// --- Sound ------------------------------------------------------------

constexpr double kDc = 0.0005;

// `dc` is the chip's filter state before the first of the samples.
std::vector<double> Averages(const std::vector<float>& out, double dc) {
  std::vector<double> avg;
  for (float s : out) {
    double a = s / (1.0 - kDc) + dc;
    dc += (a - dc) * kDc;
    avg.push_back(a);
  }
  return avg;
}

TEST_F(ProgramRun, SilentAfterLoadingAndFortyEightThousandSamplesASecond) {
  auto m = BootProgram("SOUND.PRG");
  Frames(*m, 247);                     // 250 frames in all: 5 seconds
  ASSERT_GE(m->clock, 250u * 160256);  // the last instruction may overshoot
  const double want = double(m->clock) * 48000 / 8021247;
  EXPECT_NEAR(double(audio.size()), want, 1.0);
  for (float s : audio) ASSERT_EQ(s, 0.0f);
}

TEST_F(ProgramRun, ToneNoiseAndEnvelopeInTheSamples) {
  auto m = BootProgram("SOUND.PRG");

  // Tone: rising zero crossings over one second of the DC-free output.
  Command(*m, 1);
  Frames(*m, 25);  // let the DC filter settle
  audio.clear();
  Frames(*m, 50);
  int crossings = 0;
  for (size_t i = 1; i < audio.size(); ++i) crossings += audio[i - 1] < 0 && audio[i] >= 0;
  const double seconds = double(audio.size()) / 48000;
  EXPECT_NEAR(crossings / seconds, 2000000.0 / (16 * 284), 2.0);

  // Silence after a chip reset: the output only decays toward zero.
  st::YmReset(m->ym);
  audio.clear();
  double dc = m->ym.dc;
  Frames(*m, 10);
  // The first sample may still hold part of the tone.
  std::vector<double> avg = Averages(audio, dc);
  ASSERT_GT(audio.size(), 9000u);
  for (size_t i = 2; i < audio.size(); ++i) {
    ASSERT_LE(std::fabs(audio[i]), std::fabs(audio[i - 1]) + 1e-7) << i;
  }
  for (size_t i = 1; i < avg.size(); ++i) ASSERT_NEAR(avg[i], 0.0, 1e-6) << i;

  // Noise at 125 kHz / 15: the output flips between full and silent about
  // half as often as the noise register shifts (8,333 times a second).
  Command(*m, 2);
  audio.clear();
  dc = m->ym.dc;
  Frames(*m, 50);
  avg = Averages(audio, dc);
  const double full = st::kYmVolumeTable[31] / 3;
  int flips = 0, state = -1, high = 0, low = 0;
  for (double a : avg) {
    int s = a > 0.9 * full ? 1 : a < 0.1 * full ? 0 : -1;
    if (s < 0) continue;
    (s ? high : low)++;
    if (state >= 0 && s != state) ++flips;
    state = s;
  }
  const double per_second = flips / (double(audio.size()) / 48000);
  EXPECT_GT(per_second, 3000);
  EXPECT_LT(per_second, 5500);
  EXPECT_GT(high, int(avg.size()) / 4);
  EXPECT_GT(low, int(avg.size()) / 4);

  // Envelope /\/\: 32 steps up, 32 down, each 2048 chip ticks long.
  Command(*m, 3);
  audio.clear();
  dc = m->ym.dc;
  Frames(*m, 8);
  avg = Averages(audio, dc);
  std::vector<int> levels;
  for (double a : avg) {
    int best = 0;
    for (int i = 0; i < 32; ++i) {
      if (std::fabs(st::kYmVolumeTable[i] / 3 - a) < std::fabs(st::kYmVolumeTable[best] / 3 - a))
        best = i;
    }
    if (std::fabs(st::kYmVolumeTable[best] / 3 - a) > 1e-4) continue;  // a sample across a step
    if (levels.empty() || levels.back() != best) levels.push_back(best);
  }
  // Levels 0 and 1 sound the same; fold them together.
  for (int& l : levels) l = std::max(l, 1);
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  // From the first bottom on: a whole rise and fall.
  std::vector<int> want;
  for (int l = 1; l <= 31; ++l) want.push_back(l);
  for (int l = 30; l >= 1; --l) want.push_back(l);
  auto bottom = std::find(levels.begin(), levels.end(), 1);
  ASSERT_GE(levels.end() - bottom, ptrdiff_t(want.size()));
  EXPECT_EQ(std::vector<int>(bottom, bottom + ptrdiff_t(want.size())), want);
}

TEST_F(ProgramRun, RegisterWritesLandOnTheirSample) {
  auto m = BootProgram("SOUND.PRG");
  Command(*m, 4);
  // `audio` holds every sample since the machine started.
  uint64_t mark = 0;
  TestHooks handlers;
  m->hooks.Set(Box(*m, 1) & 0xFFFFFF,
               handlers.Add([&mark](st::Machine& machine) { mark = st::Now(machine); }));
  Frames(*m, 1);  // some silence first
  st::PokeWord(*m, kCmd, 5);
  Frames(*m, 2);
  ASSERT_NE(mark, 0u);
  auto first = std::find_if(audio.begin(), audio.end(), [](float s) { return s != 0; });
  ASSERT_NE(first, audio.end());
  const double index = double(first - audio.begin());
  EXPECT_NEAR(index, double(mark) * 48000 / 8021247, 1.5);
}

}  // namespace
