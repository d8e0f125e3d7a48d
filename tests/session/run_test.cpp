// Whole runs of the real executable, windowless, on the test disks: the main
// test program (packed, as QVRX1MEG.PRG) and the second program, checked
// through the exit code, the log and the files the run writes.
// GCC 12 with the sanitizers reports std::regex's own internals as maybe
// uninitialised (a false positive inside libstdc++'s automaton).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

#include "tests/session/main_program_picture.h"
#include "tests/support/run_process.h"
#include "tos/gemdos.h"

namespace fs = std::filesystem;

namespace {

// `text` matched as it stands inside a regular expression (a Windows path
// has backslashes).
std::string RegexLiteral(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

struct RunResult {
  int exit_code = -1;
  std::string log;

  bool Has(const std::string& line) const { return log.find(line + "\n") != std::string::npos; }
  // The watch values logged at frame `frame` for `address` ("frame N: A=V").
  int Watch(int frame, const std::string& address) const {
    std::regex line("frame " + std::to_string(frame) + ":((?: [0-9A-F]+=-?[0-9]+)+)\n");
    std::smatch m;
    if (!std::regex_search(log, m, line)) return -999999;
    std::regex item(" " + address + "=(-?[0-9]+)");
    std::smatch v;
    std::string values = m[1];
    if (!std::regex_search(values, v, item)) return -999999;
    return std::stoi(v[1]);
  }
  // The frame of the first line matching "frame (N): <text>".
  int FrameOf(const std::string& text) const {
    std::smatch m;
    if (!std::regex_search(log, m, std::regex("frame ([0-9]+): " + text + "\n"))) return -1;
    return std::stoi(m[1]);
  }
};

// Runs the executable on `disk` with the user folder `dir`/user; what it
// writes to standard error is kept in `dir`/stderr.txt for a failed test's
// folder. `setup` names the run's environment.
RunResult RunSession(const fs::path& dir, const std::vector<std::string>& args,
                     const std::string& disk, const ProcessSetup& setup, bool headless) {
  std::vector<std::string> command = {QV_QUORVEX};
  if (headless) command.push_back("--headless");
  command.push_back("--disk=" + disk);
  command.push_back("--userdata=" + (dir / "user").string());
  command.insert(command.end(), args.begin(), args.end());
  ProcessSetup with_error = setup;
  with_error.separate_error = true;
  const ProcessResult run = RunProcess(command, with_error);
  WriteTextFile((dir / "stderr.txt").string(), run.error);
  RunResult r;
  r.exit_code = run.exited ? run.exit_code : -1;
  r.log = ReadText(dir / "user" / "quorvex.log");
  return r;
}

class SessionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("qv_session_") + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    user_ = dir_ / "user";
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  RunResult Run(const std::vector<std::string>& args, const std::string& disk = QV_SESSION_DISK,
                const ProcessSetup& setup = {}, bool headless = true) {
    return RunSession(dir_, args, disk, setup, headless);
  }

  fs::path dir_;
  fs::path user_;
};

// One run of the main program with every diagnostic output asked for; each
// diagnostic is checked by a test of its own, so one that breaks hides none
// of the others.
class MainProgramRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() /
                        ("qv_session_main_program_" + std::to_string(::getpid())));
    fs::remove_all(*dir_);
    fs::create_directories(*dir_);
    run_ = new RunResult(
        RunSession(*dir_,
                   {"--frames=40", "--shot=30:" + Shot(), "--dump=30:" + Dump(), "--wav=" + Wav(),
                    "--profile=20:30:" + Profile(), "--watch=4FF00,4FF02"},
                   QV_SESSION_DISK, {}, true));
  }
  static void TearDownTestSuite() {
    if (!failed_) fs::remove_all(*dir_);
    delete run_;
    delete dir_;
    run_ = nullptr;
    dir_ = nullptr;
  }
  void TearDown() override {
    if (HasFailure()) failed_ = true;
  }

  static std::string Shot() { return (*dir_ / "shot.bmp").string(); }
  static std::string Dump() { return (*dir_ / "ram.bin").string(); }
  static std::string Wav() { return (*dir_ / "audio.wav").string(); }
  static std::string Profile() { return (*dir_ / "profile.txt").string(); }
  static const RunResult& Result() { return *run_; }
  // The program counts its own VBLs; its count trails the session's frames
  // by a fixed offset.
  static int CountAt30() { return Result().Watch(30, "4FF00"); }

  static fs::path* dir_;
  static RunResult* run_;
  static bool failed_;
};

fs::path* MainProgramRun::dir_ = nullptr;
RunResult* MainProgramRun::run_ = nullptr;
bool MainProgramRun::failed_ = false;

TEST_F(MainProgramRun, EndsNormallyAtTheFrameLimit) {
  const RunResult& r = Result();
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(r.Has("QVRX1MEG.PRG ended after 40 frames")) << r.log;
}

TEST_F(MainProgramRun, LogsTheDiskAndTheProgramItStarts) {
  const RunResult& r = Result();
  EXPECT_TRUE(r.Has(std::string("disk ") + QV_SESSION_DISK + ": 5 files")) << r.log;
  EXPECT_TRUE(std::regex_search(
      r.log, std::regex("starting QVRX1MEG.PRG: 315302 bytes, [1-9][0-9]* relocations\n")))
      << r.log;
}

TEST_F(MainProgramRun, LogsTheControlsAndSpeed) {
  EXPECT_TRUE(Result().Has("analog aim off, cpu speed during play x8")) << Result().log;
}

TEST_F(MainProgramRun, HasAudio) {
  EXPECT_EQ(Result().log.find("no audio"), std::string::npos) << Result().log;
}

TEST_F(MainProgramRun, ReportsTheDisplay) {
  EXPECT_NE(Result().log.find("display: desktop "), std::string::npos) << Result().log;
}

TEST_F(MainProgramRun, LogsTheTitleStatesWhenTheProgramSetsThem) {
  // The program sets the title state at its count 5 and leaves it
  // (twin-stick) at 15.
  const RunResult& r = Result();
  const int count_at_30 = CountAt30();
  ASSERT_GT(count_at_30, 15) << r.log;
  const int offset = 30 - count_at_30;
  EXPECT_EQ(r.FrameOf("title screen"), offset + 5) << r.log;
  EXPECT_EQ(r.FrameOf("left the title \\(twin-stick\\)"), offset + 15) << r.log;
}

TEST_F(MainProgramRun, WatchesEveryTenFramesNowhereElse) {
  const RunResult& r = Result();
  const int count_at_30 = CountAt30();
  ASSERT_GT(count_at_30, 15) << r.log;
  const int offset = 30 - count_at_30;
  EXPECT_EQ(r.Watch(40, "4FF00"), 40 - offset) << r.log;
  EXPECT_EQ(r.Watch(35, "4FF00"), -999999) << r.log;
}

TEST_F(MainProgramRun, TheScreenshotIsThePaintedPicture) {
  // The screenshot is the frame image.
  EXPECT_TRUE(Result().Has("screenshot " + Shot())) << Result().log;
  std::vector<uint8_t> bmp = ReadBytes(Shot());
  ASSERT_EQ(bmp.size(), 54u + 320u * 200u * 3u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 18), 320u);
  EXPECT_EQ(Le32(bmp, 22), 200u);
  EXPECT_EQ(Le16(bmp, 28), 24);
  uint32_t offset_bits = Le32(bmp, 10);
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      size_t at = offset_bits + static_cast<size_t>(199 - y) * 960 + static_cast<size_t>(x) * 3;
      uint32_t rgb = (bmp[at + 2] << 16) | (bmp[at + 1] << 8) | bmp[at];
      if (rgb != ExpectedPixel(x, y) && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << rgb;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(MainProgramRun, TheDumpIsTheRamBeforeTheFrameRan) {
  // The whole RAM as the 68000 sees it, from the reset vector on, taken
  // before frame 30 ran (the frame counter the watch saw after 30).
  EXPECT_TRUE(Result().Has("RAM dumped to " + Dump())) << Result().log;
  std::vector<uint8_t> ram = ReadBytes(Dump());
  ASSERT_EQ(ram.size(), 1048576u);
  EXPECT_EQ((ram[0] << 24) | (ram[1] << 16) | (ram[2] << 8) | ram[3], 0x00008000);
  EXPECT_EQ((ram[0x60000] << 8) | ram[0x60001], CountAt30()) << Result().log;
  EXPECT_EQ((ram[0x630C2] << 24) | (ram[0x630C3] << 16) | (ram[0x630C4] << 8) | ram[0x630C5],
            0x00011FDA);
}

TEST_F(MainProgramRun, TheWavCaptureHoldsOneFramesSamplesPerFrame) {
  // 16-bit mono 48 kHz, one frame's worth of samples (48000 / 50.05) for
  // each of the 40 frames.
  const RunResult& r = Result();
  std::vector<uint8_t> audio = ReadBytes(Wav());
  ASSERT_GE(audio.size(), 44u);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      r.log, m, std::regex("wrote " + RegexLiteral(Wav()) + " \\(([0-9]+) samples\\)\n")))
      << r.log;
  size_t samples = std::stoul(m[1]);
  EXPECT_NEAR(static_cast<double>(samples), 40 * 48000 / 50.0527, 3.0);
  EXPECT_EQ(audio.size(), 44 + 2 * samples);
  EXPECT_EQ(std::string(audio.begin(), audio.begin() + 4), "RIFF");
  EXPECT_EQ(Le32(audio, 4), 36 + 2 * samples);
  EXPECT_EQ(std::string(audio.begin() + 8, audio.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le32(audio, 16), 16u);
  EXPECT_EQ(Le16(audio, 20), 1);
  EXPECT_EQ(Le16(audio, 22), 1);
  EXPECT_EQ(Le32(audio, 24), 48000u);
  EXPECT_EQ(Le32(audio, 28), 96000u);
  EXPECT_EQ(Le16(audio, 32), 2);
  EXPECT_EQ(Le16(audio, 34), 16);
  EXPECT_EQ(std::string(audio.begin() + 36, audio.begin() + 40), "data");
  EXPECT_EQ(Le32(audio, 40), 2 * samples);
}

TEST_F(MainProgramRun, TheWavCaptureHoldsATone) {
  std::vector<uint8_t> audio = ReadBytes(Wav());
  ASSERT_GE(audio.size(), 44u);
  int16_t low = 0;
  int16_t high = 0;
  for (size_t i = 44; i + 1 < audio.size(); i += 2) {
    int16_t s = static_cast<int16_t>(Le16(audio, i));
    low = std::min(low, s);
    high = std::max(high, s);
  }
  EXPECT_GT(high - low, 1000) << "no tone in the capture";
}

TEST_F(MainProgramRun, TheProfileCountsBlocksByInterruptLevel) {
  // Ascending blocks of the program; the VBL handler counts in the second
  // column (interrupt mask 4), the wait loop in the first.
  EXPECT_TRUE(Result().Has("profile written to " + Profile())) << Result().log;
  std::string text = ReadText(Profile());
  std::regex row("([0-9A-F]{6}) ([0-9]+) ([0-9]+)\n");
  uint64_t main_line = 0;
  uint64_t interrupts = 0;
  long previous = -1;
  size_t rows = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator();
       ++it) {
    long block = std::stol((*it)[1], nullptr, 16);
    EXPECT_EQ(block % 16, 0);
    EXPECT_GT(block, previous);
    previous = block;
    main_line += std::stoull((*it)[2]);
    interrupts += std::stoull((*it)[3]);
    ++rows;
  }
  EXPECT_GT(rows, 0u);
  EXPECT_EQ(rows, static_cast<size_t>(std::count(text.begin(), text.end(), '\n'))) << text;
  EXPECT_GT(main_line, 10000u);
  EXPECT_GE(interrupts, 10u);  // ten VBLs at least, one instruction each
}

TEST_F(SessionRun, TheFrameLimitEndsTheRunAfterExactlyThatManyFrames) {
  for (int frames : {1, 100}) {
    RunResult r = Run({"--frames=" + std::to_string(frames)});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.Has("QVRX1MEG.PRG ended after " + std::to_string(frames) + " frames")) << r.log;
  }
}

// The wait loop's spins in a frame before play and in play, from the watch
// lines of the program's count and spins (count < first_play: before; count
// at least first_play + 2: in play; the last of each).
std::pair<int, int> SpinsBeforeAndInPlay(const RunResult& r, int first_play, int frames) {
  int before = 0;
  int during = 0;
  for (int frame = 10; frame <= frames; frame += 10) {
    int count = r.Watch(frame, "4FF00");
    int spins = r.Watch(frame, "4FF02");
    if (count >= 1 && count < first_play) before = spins;
    if (count >= first_play + 2) during = spins;
  }
  return {before, during};
}

TEST_F(SessionRun, PlayStatisticsEveryTenSeconds) {
  // The program switches screens every second frame from its start and is
  // in play from its count 15; only whole seconds of play count.
  RunResult r = Run({"--frames=500", "--cpu=1", "--watch=4FF00"});
  ASSERT_EQ(r.exit_code, 0);
  int offset = 500 - r.Watch(500, "4FF00");
  int first_play_frame = offset + 15;
  int seconds = (500 - ((first_play_frame + 49) / 50) * 50) / 50;
  EXPECT_TRUE(r.Has("frame 500: drawn 25.0 frames/s while playing, worst second 25 (" +
                    std::to_string(seconds) + " s), VBLs missed 0"))
      << r.log;
  // Nothing is presented windowless: no timing line.
  EXPECT_EQ(r.log.find("timing:"), std::string::npos);
}

TEST_F(SessionRun, SpeedMultiplierAppliesOnlyInPlay) {
  // Every speed is checked whatever an earlier one showed.
  for (int cpu : {1, 3, 8}) {
    SCOPED_TRACE("--cpu=" + std::to_string(cpu));
    RunResult r = Run({"--frames=60", "--cpu=" + std::to_string(cpu), "--watch=4FF00,4FF02"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.Has("analog aim off, cpu speed during play x" + std::to_string(cpu))) << r.log;
    auto [before, during] = SpinsBeforeAndInPlay(r, 15, 60);
    EXPECT_GT(before, 0) << r.log;
    EXPECT_GT(during, 0) << r.log;
    if (before > 0 && during > 0) {
      EXPECT_NEAR(static_cast<double>(during) / before, cpu, cpu * 0.1) << r.log;
    }
  }
}

TEST_F(SessionRun, ASavedFileIsReadBackByTheNextRun) {
  RunResult first = Run({"--frames=30", "--watch=4FF20"});
  ASSERT_EQ(first.exit_code, 0);
  EXPECT_EQ(first.log.find("using saved"), std::string::npos) << first.log;
  EXPECT_EQ(first.Watch(30, "4FF20"), 0) << first.log;
  EXPECT_EQ(ReadBytes(user_ / "SAVE.DAT"), (std::vector<uint8_t>{0, 1}));

  // Text and log files in the user folder are never offered to the game;
  // a file named exactly ".TXT" is.
  WriteBytes(user_ / "notes.txt", {1, 2});
  WriteBytes(user_ / "old.log", {1, 2});
  WriteBytes(user_ / ".txt", {1, 2});
  fs::create_directories(user_ / "subfolder");
  // What a save killed mid-write leaves beside the intact copies.
  WriteBytes(user_ / "SAVE.DAT.saving~", {9});
  WriteBytes(user_ / "settings.txt.tmp-Ab12Cd", {9});
  RunResult second = Run({"--frames=30", "--watch=4FF20"});
  ASSERT_EQ(second.exit_code, 0);
  EXPECT_TRUE(second.Has("using saved SAVE.DAT")) << second.log;
  EXPECT_TRUE(second.Has("using saved .TXT")) << second.log;
  EXPECT_EQ(second.log.find("using saved NOTES.TXT"), std::string::npos);
  EXPECT_EQ(second.log.find("using saved OLD.LOG"), std::string::npos);
  EXPECT_EQ(second.log.find("using saved QUORVEX.LOG"), std::string::npos);
  EXPECT_EQ(second.log.find("using saved SETTINGS.TXT"), std::string::npos);
  EXPECT_EQ(second.log.find("using saved SUBFOLDER"), std::string::npos);
  EXPECT_EQ(second.log.find("using saved SAVE.DAT.SAVING~"), std::string::npos) << second.log;
  EXPECT_EQ(second.log.find("using saved SETTINGS.TXT.TMP-"), std::string::npos) << second.log;
  EXPECT_EQ(second.Watch(30, "4FF20"), 1) << second.log;
  EXPECT_EQ(ReadBytes(user_ / "SAVE.DAT"), (std::vector<uint8_t>{0, 2}));
}

// The game saves SAVE.DAT at its start, while a folder of that name stands
// in the way; the way is cleared during the run, and the session's end
// writes the kept file.
TEST_F(SessionRun, AFailedSaveIsWrittenOnceTheFolderAllowsIt) {
  fs::create_directories(user_ / "SAVE.DAT" / "inside");
  const std::string failed = "can't write " + (user_ / "SAVE.DAT").string() + "\n";
  std::atomic<bool> cleared{false};
  std::thread clearer([&] {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < give_up) {
      if (ReadText(user_ / "quorvex.log").find(failed) != std::string::npos) {
        fs::remove_all(user_ / "SAVE.DAT");
        cleared = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  ProcessSetup interrupted;
  interrupted.stop_after_seconds = 5;
  interrupted.stop_signal = SIGINT;
  RunResult r = Run({}, QV_SESSION_DISK, interrupted);
  clearer.join();
  ASSERT_TRUE(cleared) << r.log;
  EXPECT_EQ(r.exit_code, 0) << r.log;
  const size_t ended = r.log.find("QVRX1MEG.PRG ended after ");
  const size_t saved = r.log.find("saved " + (user_ / "SAVE.DAT").string() + " (2 bytes)\n");
  ASSERT_NE(saved, std::string::npos) << r.log;
  EXPECT_GT(saved, ended) << r.log;
  EXPECT_EQ(ReadBytes(user_ / "SAVE.DAT"), (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(r.log.find("could not save"), std::string::npos) << r.log;
}

// A save that never gets through is tried once more at the end, and the
// log says its contents are lost.
TEST_F(SessionRun, ASaveThatNeverGetsThroughIsReportedAtTheEnd) {
  fs::create_directories(user_ / "SAVE.DAT" / "inside");
  RunResult r = Run({"--frames=30"});
  EXPECT_EQ(r.exit_code, 0) << r.log;
  const std::string failed = "can't write " + (user_ / "SAVE.DAT").string() + "\n";
  const size_t first = r.log.find(failed);
  ASSERT_NE(first, std::string::npos) << r.log;
  EXPECT_GT(r.log.find(failed, first + 1), r.log.find("QVRX1MEG.PRG ended after 30 frames"))
      << r.log;
  EXPECT_TRUE(r.Has("could not save SAVE.DAT: its last contents are lost")) << r.log;
  EXPECT_TRUE(fs::is_directory(user_ / "SAVE.DAT" / "inside"));
}

// Files no game of the machine could use are never read: a sparse 200 MB
// file costs nothing to make here and would cost its size in every run.
TEST_F(SessionRun, FilesLargerThanAGemdosFileAreNotOffered) {
  const uint64_t cap = tos::kMaxGemdosFileSize;
  fs::create_directories(user_);
  const struct {
    const char* name;
    uint64_t size;
    bool offered;
  } files[] = {{"HUGE.DAT", uint64_t{200} << 20, false},
               {"OVER.DAT", cap + 1, false},
               {"EDGE.DAT", cap, true}};
  for (const auto& f : files) {
    { std::ofstream(user_ / f.name); }
    fs::resize_file(user_ / f.name, f.size);
  }
  RunResult r = Run({"--frames=5"});
  EXPECT_EQ(r.exit_code, 0) << r.log;
  for (const auto& f : files) {
    const std::string skipped =
        "skipped " + std::string(f.name) + ": too large (" + std::to_string(f.size) + " bytes)";
    EXPECT_EQ(r.Has("using saved " + std::string(f.name)), f.offered) << f.name << "\n" << r.log;
    EXPECT_EQ(r.Has(skipped), !f.offered) << f.name << "\n" << r.log;
  }
}

TEST_F(SessionRun, PokesAndWatchesStayInsideRam) {
  RunResult r = Run({"--frames=60", "--poke=25:4FF10:0BAD", "--poke=3:FFFFFF:1234",
                     "--poke=4:EFEFF:1", "--watch=EFF00,4FF10,EFEFE"});
  EXPECT_EQ(r.exit_code, 0);
  // The program sees the poked word after the next VBL and ends itself.
  EXPECT_TRUE(r.Has("QVRX1MEG.PRG ended after 26 frames")) << r.log;
  EXPECT_TRUE(r.Has("poke FFFFFF outside RAM: ignored")) << r.log;
  EXPECT_TRUE(r.Has("poke EFEFF outside RAM: ignored"))
      << r.log;  // its low byte would be past the end
  EXPECT_TRUE(r.Has("watch EFF00 outside RAM: ignored")) << r.log;
  EXPECT_TRUE(r.Has("frame 10: 4FF10=0 EFEFE=0")) << r.log;
  EXPECT_TRUE(r.Has("frame 20: 4FF10=0 EFEFE=0")) << r.log;
}

TEST_F(SessionRun, JoystickAndAimPressesReachTheGame) {
  // j1right holds joystick 1 right in frames 30-39; aim180 points
  // joystick 0 left in frames 32-41. The program keeps the two states from
  // the IKBD's packets at $60030. The controls set both ports before the
  // steps of each frame; once the steps end they alone decide (centred).
  RunResult r =
      Run({"--frames=50", "--press=30:j1right:10", "--press=32:aim180:10", "--watch=4FF30"});
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.Watch(30, "4FF30"), 0) << r.log;
  EXPECT_EQ(r.Watch(40, "4FF30"), (4 << 8) | 8) << r.log;
  EXPECT_EQ(r.Watch(50, "4FF30"), 0) << r.log;
}

TEST_F(SessionRun, SecondProgramRunsAsTheSecondGame) {
  RunResult r = Run({"--program=second.prg", "--frames=100", "--watch=4FF00,4FF02"});
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_TRUE(std::regex_search(
      r.log, std::regex("starting SECOND.PRG: [0-9]+ bytes, [0-9]+ relocations\n")));
  // It writes the main game's title value, which is no title here.
  EXPECT_EQ(r.log.find("title screen"), std::string::npos) << r.log;
  // Its in-play word at $4B632 speeds it up eight times from its count 10.
  auto [before, during] = SpinsBeforeAndInPlay(r, 10, 30);
  ASSERT_GT(before, 0) << r.log;
  EXPECT_NEAR(static_cast<double>(during) / before, 8.0, 0.8) << r.log;
  // It ends by itself at its count 30, before the frame limit: its count
  // trails the session's frame count by a fixed offset.
  int offset = 20 - r.Watch(20, "4FF00");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.log, m, std::regex("SECOND.PRG ended after ([0-9]+) frames\n")))
      << r.log;
  EXPECT_EQ(std::stoi(m[1]), 30 + offset) << r.log;
}

TEST_F(SessionRun, LoadFailuresAreLoggedWithTheDiskAndEndWithResultTwo) {
  // A QVRX1MEG.PRG whose packed stream starts with a back-reference into
  // nothing.
  std::vector<uint8_t> packed = ReadBytes(QV_PACKED_PRG);
  ASSERT_GT(packed.size(), 100u);
  packed[28 + 38] = 0x80;
  packed[28 + 39] = 0x00;
  fs::path broken = dir_ / "broken.prg";
  WriteBytes(broken, packed);
  fs::path broken_disk = dir_ / "broken.st";
  const ProcessResult mkdisk =
      RunProcess({QV_MKDISK, broken_disk.string(), broken.string() + "=QVRX1MEG.PRG"});
  ASSERT_TRUE(mkdisk.exited && mkdisk.exit_code == 0) << mkdisk.output;

  const struct {
    std::string disk;
    std::string program;
    std::string message;
  } cases[] = {
      {QV_SESSION_DISK, "--program=MISSING.PRG", "MISSING.PRG not found on the disk"},
      {QV_SESSION_DISK, "--program=JUNK.TXT", "not a TOS program"},
      {QV_UNPACKED_DISK, "--frames=5", "not the Quorvex program (depacker not found)"},
      {broken_disk.string(), "--frames=5", "bad packed data"},
  };
  for (const auto& c : cases) {
    RunResult r = Run({c.program}, c.disk);
    EXPECT_EQ(r.exit_code, 2) << c.message << "\n" << r.log;
    EXPECT_TRUE(r.Has(c.disk + ":\n" + c.message)) << r.log;
    EXPECT_EQ(r.log.find("starting "), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find(" ended after "), std::string::npos) << r.log;
  }
}

TEST_F(SessionRun, AProgramThatCannotBePlacedFailsToLoad) {
  RunResult r = Run({"--program=HUGE.PRG", "--frames=5"});
  EXPECT_EQ(r.exit_code, 2) << r.log;
  EXPECT_TRUE(std::regex_search(
      r.log, std::regex("starting HUGE.PRG: [0-9]+ bytes, [0-9]+ relocations\n")));
  EXPECT_TRUE(r.Has("load failed: program too large")) << r.log;
  EXPECT_EQ(r.log.find(" ended after "), std::string::npos) << r.log;
}

TEST_F(SessionRun, UnwritableOutputsAreSkippedSilently) {
  std::string nowhere = (dir_ / "missing" / "folder").string();
  RunResult r =
      Run({"--frames=12", "--shot=5:" + nowhere + "/a.bmp", "--dump=3:" + nowhere + "/r.bin",
           "--profile=2:4:" + nowhere + "/p.txt", "--wav=" + nowhere + "/w.wav"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.Has("QVRX1MEG.PRG ended after 12 frames")) << r.log;
  EXPECT_EQ(r.log.find("screenshot"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("RAM dumped"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("profile written"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("wrote "), std::string::npos) << r.log;
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(SessionRun, AnInterruptEndsAnEndlessRunNormally) {
  // No frame limit: SIGINT ends the session, and the capture is still
  // written.
  std::string wav = (dir_ / "interrupted.wav").string();
  ProcessSetup interrupted;
  interrupted.stop_after_seconds = 5;
  interrupted.stop_signal = SIGINT;
  RunResult r = Run({"--wav=" + wav}, QV_SESSION_DISK, interrupted);
  EXPECT_EQ(r.exit_code, 0) << r.log;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.log, m, std::regex("QVRX1MEG.PRG ended after ([0-9]+) frames\n")))
      << r.log;
  ASSERT_TRUE(std::regex_search(
      r.log, m, std::regex("wrote " + RegexLiteral(wav) + " \\(([0-9]+) samples\\)\n")))
      << r.log;
  EXPECT_EQ(ReadBytes(wav).size(), 44 + 2 * std::stoul(m[1]));
}

// CALLS.PRG makes a logged TOS call without pause, in play from its start:
// at x64 a frame takes seconds. The signal comes in the middle of one, and
// the run ends there, through the session's end.
TEST_F(SessionRun, ASignalEndsARunInALongFrame) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    const std::string name = signal_number == SIGTERM ? "SIGTERM" : "SIGINT";
    SCOPED_TRACE(name);
    ProcessSetup stopped;
    stopped.stop_after_seconds = 2;
    stopped.stop_signal = signal_number;
    RunResult r = Run({"--program=CALLS.PRG", "--cpu=64"}, QV_SESSION_DISK, stopped);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.Has("analog aim off, cpu speed during play x64"));
    EXPECT_TRUE(r.Has(name + " received: ending the run"));
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(r.log, m, std::regex("\nCALLS.PRG ended after ([0-9]+) frames\n")));
    // The reason comes before the end, and nothing of the game after it.
    const size_t reason = r.log.find(name + " received");
    EXPECT_LT(reason, static_cast<size_t>(m.position(0)));
    EXPECT_EQ(r.log.find("unimplemented GEMDOS call", reason), std::string::npos);
  }
}

// A logout or shutdown during play (SIGTERM, or Ctrl+C) leaves the state
// to continue from, as closing the window does, and it loads.
TEST_F(SessionRun, ASignalInPlayLeavesTheResumeState) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number == SIGTERM ? "SIGTERM" : "SIGINT");
    const fs::path resume = user_ / "states" / "QVRX1MEG" / "resume.qvs";
    fs::remove(resume);
    ProcessSetup stopped;
    stopped.stop_after_seconds = 2;
    stopped.stop_signal = signal_number;
    RunResult r = Run({}, QV_SESSION_DISK, stopped);
    EXPECT_EQ(r.exit_code, 0) << r.log;
    EXPECT_TRUE(r.Has("state saved " + resume.string())) << r.log;
    ASSERT_TRUE(fs::is_regular_file(resume)) << r.log;
    RunResult again = Run({"--load-state=" + resume.string(), "--frames=5"});
    EXPECT_TRUE(again.Has("state loaded " + resume.string())) << again.log;
  }
}

TEST_F(SessionRun, ACpuSpeedAboveTheLimitIsBounded) {
  // The main program is in play from frame 15; at x100000 a frame's cycle
  // budget once overflowed and the run never ended.
  RunResult r = Run({"--frames=100", "--cpu=100000", "--watch=4FF00"});
  EXPECT_EQ(r.exit_code, 0) << r.log;
  // Said before the log opens: on standard error only.
  EXPECT_EQ(ReadText(dir_ / "stderr.txt").rfind("--cpu=100000 is above the limit of 64: using 64\n", 0),
            0u);
  EXPECT_TRUE(r.Has("analog aim off, cpu speed during play x64")) << r.log;
  EXPECT_TRUE(r.Has("QVRX1MEG.PRG ended after 100 frames")) << r.log;
  // In play the game still sees every frame.
  EXPECT_EQ(r.Watch(100, "4FF00") - r.Watch(90, "4FF00"), 10) << r.log;
}

TEST_F(SessionRun, AWindowedRunWithoutAVideoDriverStops) {
  // The environment names a video driver SDL does not have.
  ProcessSetup no_driver;
  no_driver.set_environment = {{"SDL_VIDEODRIVER", "no-such-driver"}};
  RunResult r = Run({"--frames=5"}, QV_SESSION_DISK, no_driver, false);
  EXPECT_EQ(r.exit_code, 1) << r.log;
  EXPECT_TRUE(std::regex_search(r.log, std::regex("\nSDL_Init: [^\n]+\n"))) << r.log;
  EXPECT_EQ(r.log.find("starting "), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("dummy"), std::string::npos) << r.log;
}

TEST_F(SessionRun, AWindowlessRunFallsBackToTheDummyDrivers) {
  const struct {
    const char* name;
    ProcessSetup setup;
  } environments[] = {
      {"SDL_VIDEODRIVER=no-such-driver", {{}, {{"SDL_VIDEODRIVER", "no-such-driver"}}}},
      {"SDL_AUDIODRIVER=no-such-driver", {{}, {{"SDL_AUDIODRIVER", "no-such-driver"}}}},
      {"no display, SDL_VIDEODRIVER=x11",
       {{"DISPLAY", "WAYLAND_DISPLAY"}, {{"SDL_VIDEODRIVER", "x11"}}}},
  };
  for (const auto& environment : environments) {
    RunResult r = Run({"--frames=5"}, QV_SESSION_DISK, environment.setup);
    EXPECT_EQ(r.exit_code, 0) << environment.name << "\n" << r.log;
    EXPECT_TRUE(std::regex_search(
        r.log, std::regex("\nsdl: [^\n]+; using the dummy video and audio drivers\n")))
        << r.log;
    EXPECT_TRUE(r.log.find("display: desktop ") != std::string::npos) << r.log;
    EXPECT_TRUE(r.Has("QVRX1MEG.PRG ended after 5 frames")) << r.log;
  }
}

}  // namespace
