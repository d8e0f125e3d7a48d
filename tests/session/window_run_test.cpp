// Windowed runs of the real program on the session test disk, in the test
// command's X server: what the window shows (read back through render
// shots), the CRT look and its switch by F9 and by editing settings.txt
// mid-run, full screen by key, the software presenter, the display report,
// the WAV capture and a clean end (exit code 0; the sanitizer build also
// checks memory errors through shutdown).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/session/main_program_picture.h"
#include "tests/support/run_process.h"
#include "tests/support/window_driver.h"

namespace fs = std::filesystem;

namespace {

// A BMP file as top-down 0xRRGGBB pixels; empty when it is not a 24-bit BMP.
struct Image {
  int w = 0;
  int h = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
};

Image ReadBmp(const std::string& path) {
  std::string bytes = ReadTextFile(path);
  Image image;
  auto u8 = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])); };
  auto le32 = [&](size_t at) {
    return u8(at) | u8(at + 1) << 8 | u8(at + 2) << 16 | u8(at + 3) << 24;
  };
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || (u8(28) | u8(29) << 8) != 24)
    return image;
  int w = static_cast<int>(le32(18));
  int h = static_cast<int>(le32(22));
  bool bottom_up = h > 0;
  h = std::abs(h);
  size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  size_t offset = le32(10);
  if (w <= 0 || offset + stride * h > bytes.size()) return image;
  image.w = w;
  image.h = h;
  image.rgb.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    size_t row = offset + stride * static_cast<size_t>(bottom_up ? h - 1 - y : y);
    for (int x = 0; x < w; ++x) {
      size_t at = row + static_cast<size_t>(x) * 3;
      image.rgb[static_cast<size_t>(y) * w + x] = u8(at + 2) << 16 | u8(at + 1) << 8 | u8(at);
    }
  }
  return image;
}

// Pixels of a 1280 x 800 shot that differ from the test picture scaled four
// times (320 x 200 at square pixels fills the window exactly): 0 for a
// picture drawn plainly.
int PlainPictureMismatches(const Image& image) {
  if (image.w != 1280 || image.h != 800) return -1;
  int wrong = 0;
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 1280; ++x) wrong += image.At(x, y) != ExpectedPixel(x / 4, y / 4);
  }
  return wrong;
}

// The CRT's scanlines at four output rows per picture line: the beams'
// centres fall between rows 4k+1 and 4k+2, so those rows carry more light
// than rows 4k and 4k+3 next to the gaps between lines (about 2 % with the
// default settings; a plain picture repeats each line four times, 0 %).
bool ShowsScanlines(const Image& image) {
  if (image.w != 1280 || image.h != 800) return false;
  double centre = 0;
  double edge = 0;
  for (int y = 0; y < 800; ++y) {
    double sum = 0;
    for (int x = 0; x < 1280; ++x) {
      uint32_t p = image.At(x, y);
      sum += (p >> 16 & 255) + (p >> 8 & 255) + (p & 255);
    }
    (y % 4 == 1 || y % 4 == 2 ? centre : edge) += sum;
  }
  return centre > edge * 1.005;
}

// The 320 x 200 picture at square pixels on the 1920 x 1080 screen: 5.4
// screen pixels a texel, 1728 x 1080 in the middle, black bars of 96
// columns either side.
constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;
constexpr int kBarW = 96;
constexpr double kFullScale = 5.4;

int Channel(uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 255); }

bool Near(uint32_t got, uint32_t want) {
  for (int shift : {0, 8, 16})
    if (std::abs(Channel(got, shift) - Channel(want, shift)) > 2) return false;
  return true;
}

// Lit pixels in the bars of a full-screen image.
template <typename Picture>
int LitInBars(const Picture& image) {
  int lit = 0;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kBarW; ++x)
      lit += image.At(x, y) != 0 || image.At(kScreenW - 1 - x, y) != 0;
  return lit;
}

// Whether some pixel within two of (x, y) is lit.
template <typename Picture>
bool LitNear(const Picture& image, int x, int y) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (image.At(x + dx, y + dy) != 0) return true;
  return false;
}

// Whether a full-screen image holds the picture centred: black bars, and
// light in the middle of each of the picture's four edges (in the test
// picture those four spots are lit; a picture drawn into a corner, or cut
// short, is dark in some of them). The CRT may be on.
template <typename Picture>
bool CentredOnTheScreen(const Picture& image) {
  if (image.w != kScreenW || image.h != kScreenH) return false;
  return LitInBars(image) == 0 && LitNear(image, kScreenW / 2, 3) &&
         LitNear(image, kScreenW / 2, kScreenH - 4) && LitNear(image, kBarW + 3, kScreenH / 2) &&
         LitNear(image, kScreenW - kBarW - 4, kScreenH / 2);
}

// Texel centres of a full-screen image without the CRT that are not the test
// picture's colour, on the picture rows `rows`: the middle of every colour
// group and the first and last columns. Lit pixels in the bars count too.
// -1 for an image of another size.
template <typename Picture>
int FullScreenMismatches(const Picture& image, const std::vector<int>& rows) {
  if (image.w != kScreenW || image.h != kScreenH) return -1;
  std::vector<int> columns = {0, 319};
  for (int group = 0; group < 20; ++group) columns.push_back(group * 16 + 8);
  int wrong = LitInBars(image);
  for (int row : rows)
    for (int column : columns) {
      const int x = kBarW + static_cast<int>((column + 0.5) * kFullScale);
      const int y = static_cast<int>((row + 0.5) * kFullScale);
      wrong += !Near(image.At(x, y), ExpectedPixel(column, row));
    }
  return wrong;
}
const std::vector<int> kAllRows = {0, 50, 99, 100, 150, 199};

// Picture row 50 of a full-screen image without the CRT crosses 19 edges
// between colour groups, 86.4 screen pixels apart. At the 16 of them that
// fall inside a screen pixel a sharp scaling blends that pixel between the
// two colours (as the GL presenter's shader does); nearest sampling gives it
// one of them, so its columns are 5 or 6 pixels wide by turns.
template <typename Picture>
int BlendedGroupEdges(const Picture& image) {
  if (image.w != kScreenW || image.h != kScreenH) return -1;
  const int row = 50;
  const int y = static_cast<int>((row + 0.5) * kFullScale);
  int blended = 0;
  for (int group = 1; group < 20; ++group) {
    if (group % 5 == 0) continue;  // an edge on a pixel boundary
    const int x = kBarW + static_cast<int>(group * 16 * kFullScale);
    const uint32_t left = ExpectedPixel(group * 16 - 1, row);
    const uint32_t right = ExpectedPixel(group * 16, row);
    const uint32_t got = image.At(x, y);
    if (Near(got, left) || Near(got, right)) continue;
    bool between = true;
    for (int shift : {0, 8, 16}) {
      const int lo = std::min(Channel(left, shift), Channel(right, shift));
      const int hi = std::max(Channel(left, shift), Channel(right, shift));
      between = between && Channel(got, shift) >= lo - 1 && Channel(got, shift) <= hi + 1;
    }
    blended += between;
  }
  return blended;
}

// The highest frame number of the watch lines ("frame N: 4FF00=...") so far.
int LastWatchedFrame(const std::string& log) {
  int last = -1;
  const std::string start = "\nframe ";
  for (size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
    size_t colon = log.find(": 4FF00=", at);
    size_t end = log.find('\n', at + 1);
    if (colon == std::string::npos || colon > end) continue;
    last = std::max(last, std::atoi(log.c_str() + at + start.size()));
  }
  return last;
}

// A render shot's file name. Built by appending: GCC 12's -O3 warns falsely
// (-Wrestrict) about "s" + std::string.
std::string ShotName(int frame) {
  std::string name = "s";
  name += std::to_string(frame);
  name += ".bmp";
  return name;
}

struct Finished {
  ProcessResult process;
  std::string log;
  bool Has(const std::string& line) const { return log.find(line + "\n") != std::string::npos; }
  // A whole line beginning with `start` and ending with `end`.
  bool HasLineLike(const std::string& start, const std::string& end) const {
    for (size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
      size_t line_end = log.find('\n', at);
      if ((at != 0 && log[at - 1] != '\n') || line_end == std::string::npos) continue;
      if (line_end - at >= start.size() + end.size() &&
          log.compare(line_end - end.size(), end.size(), end) == 0)
        return true;
    }
    return false;
  }
};

// Sound through SDL's dummy device, so a machine without one still runs the
// audio path; `renderer` is QUORVEX_RENDERER, unset when empty.
ProcessSetup WindowSetup(const std::string& renderer) {
  ProcessSetup setup;
  // Under the sanitizers the program's leak check cannot tell our memory
  // from the X and GL libraries': SDL_Quit unloads those, and the 112 bytes
  // they keep at exit show as frames in no library, so tests/lsan.supp
  // cannot name them. The other sanitizer checks stay on for these runs;
  // builds without the sanitizers ignore the variable.
  setup.set_environment = {{"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  if (renderer.empty()) {
    setup.unset_environment = {"QUORVEX_RENDERER"};
  } else {
    setup.set_environment.push_back({"QUORVEX_RENDERER", renderer});
  }
  return setup;
}

// The windowed command line with the user folder `user`; naming the program
// starts the game directly, without the launcher. Without `window` the run
// starts as a player's does: in full screen.
std::vector<std::string> WindowCommand(const std::string& user,
                                       const std::vector<std::string>& args, bool window = true) {
  std::vector<std::string> command = {QV_QUORVEX, "--aspect=square", "--program=QVRX1MEG.PRG",
                                      std::string("--disk=") + QV_SESSION_DISK,
                                      "--userdata=" + user};
  if (window) command.insert(command.begin() + 1, "--window");
  for (const std::string& arg : args) command.push_back(arg);
  return command;
}

Finished RunWindowToEnd(const std::string& user, const std::vector<std::string>& args,
                        const std::string& renderer) {
  Finished run;
  run.process = RunProcess(WindowCommand(user, args), WindowSetup(renderer));
  run.log = ReadTextFile(user + "/quorvex.log");
  return run;
}

class WindowRun : public ::testing::Test {
 protected:
  // The user folder is the test's own.
  ProcessSetup Setup(const std::string& renderer = "") const { return WindowSetup(renderer); }
  std::vector<std::string> Command(const std::vector<std::string>& args) const {
    return WindowCommand(user(), args);
  }
  Finished RunToEnd(const std::vector<std::string>& args, const std::string& renderer = "") const {
    return RunWindowToEnd(user(), args, renderer);
  }
  std::string user() const { return folder / "user"; }
  std::string Settings() const { return ReadTextFile(user() + "/settings.txt"); }
  void WriteSettings(const std::string& text) const {
    fs::create_directories(user());
    WriteTextFile(user() + "/settings.txt", text);
  }

  TempFolder folder;
};

size_t Count(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// One run to its end per presenter, with the CRT off: the plain picture at
// four times its size, pixel for pixel. Each diagnostic of the run is a test
// of its own, so one that breaks hides none of the others.
template <typename Presenter>
class PresenterRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    fs::create_directories(User());
    WriteTextFile(User() + "/settings.txt", "crt=0\ncrt_defaults=3\n");
    std::vector<std::string> args = {"--frames=30", "--rshot=30:" + Shot(), "--wav=" + Wav()};
    for (int f = kFirstRow; f < kFirstRow + kRowShots; ++f)
      args.push_back("--rshot=" + std::to_string(f) + ":" + RowShot(f));
    run_ = new Finished(RunWindowToEnd(User(), args, Presenter::kRenderer));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete folder_;
    run_ = nullptr;
    folder_ = nullptr;
  }

  static std::string User() { return folder_->path / "user"; }
  static std::string Shot() { return folder_->path / "shot.bmp"; }
  static std::string Wav() { return folder_->path / "sound.wav"; }
  static std::string RowShot(int frame) {
    return folder_->path / ("row" + std::to_string(frame) + ".bmp");
  }
  static const Finished& Run() { return *run_; }

  // Render shots asked for at frames in a row: a pass that runs several
  // frames before it presents must not step over any of them.
  static constexpr int kFirstRow = 10;
  static constexpr int kRowShots = 6;

  static TempFolder* folder_;
  static Finished* run_;
};

template <typename Presenter>
TempFolder* PresenterRun<Presenter>::folder_ = nullptr;
template <typename Presenter>
Finished* PresenterRun<Presenter>::run_ = nullptr;

TYPED_TEST_SUITE(PresenterRun, Presenters, PresenterNames);

TYPED_TEST(PresenterRun, EndsNormallyAfterTheFrameLimit) {
  const Finished& run = this->Run();
  ASSERT_TRUE(run.process.exited) << run.process.output;
  EXPECT_EQ(run.process.exit_code, 0) << run.process.output;
  EXPECT_TRUE(run.Has("QVRX1MEG.PRG ended after 30 frames")) << run.log;
}

TYPED_TEST(PresenterRun, TakesEveryRenderShotAskedFor) {
  const Finished& run = this->Run();
  for (int f = this->kFirstRow; f < this->kFirstRow + this->kRowShots; ++f) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(fs::exists(this->RowShot(f)));
    EXPECT_TRUE(run.Has("screenshot " + this->RowShot(f))) << run.log;
  }
}

TYPED_TEST(PresenterRun, LogsItsRenderer) {
  const Finished& run = this->Run();
  EXPECT_TRUE(run.Has(std::string("renderer ") + TypeParam::kName)) << run.log;
}

TYPED_TEST(PresenterRun, HasAudio) {
  const Finished& run = this->Run();
  EXPECT_EQ(run.log.find("no audio"), std::string::npos) << run.log;
}

TYPED_TEST(PresenterRun, ReportsTheDisplayAndPacesByTheClock) {
  // The display report of the virtual X server: one mode at 0 Hz, so no
  // full-screen mode at a multiple of 50 Hz and clock pacing.
  const Finished& run = this->Run();
  EXPECT_TRUE(run.HasLineLike("display: desktop 1920x1080 @ ", ".000 Hz")) << run.log;
  EXPECT_TRUE(run.HasLineLike("display refresh rates at 1920x1080: ", " ")) << run.log;
  EXPECT_TRUE(run.Has("no display mode at a multiple of 50.00 Hz: fullscreen at the desktop rate"))
      << run.log;
  EXPECT_TRUE(run.HasLineLike("pacing: by the clock (display ", " Hz, game 50.053 Hz)")) << run.log;
}

TYPED_TEST(PresenterRun, TheRenderShotIsThePlainPicture) {
  const Finished& run = this->Run();
  EXPECT_TRUE(run.Has("screenshot " + this->Shot())) << run.log;
  Image image = ReadBmp(this->Shot());
  EXPECT_EQ(image.w, 1280);
  EXPECT_EQ(image.h, 800);
  EXPECT_EQ(PlainPictureMismatches(image), 0);
}

TYPED_TEST(PresenterRun, TheCaptureHoldsEveryFramesSamples) {
  // 48000 / 50.05 samples a frame.
  const Finished& run = this->Run();
  std::string wrote = "\nwrote " + this->Wav() + " (";
  size_t at = run.log.find(wrote);
  ASSERT_NE(at, std::string::npos) << run.log;
  size_t samples = std::stoul(run.log.substr(at + wrote.size()));
  EXPECT_TRUE(run.Has(wrote.substr(1) + std::to_string(samples) + " samples)")) << run.log;
  EXPECT_NEAR(static_cast<double>(samples), 30 * 48000 / 50.0527, 3.0);
  EXPECT_EQ(ReadTextFile(this->Wav()).size(), 44 + 2 * samples);
}

// A run started as a player starts one, without --window: full screen from
// the first frame, per presenter, with the CRT off. The program runs until
// its window is closed; on the way the screen itself is read, which shows
// what the player sees even where a presenter's own read-back would not (the
// software presenter reads back its buffer at the size SDL reports, whatever
// size the window really has).
template <typename Presenter>
class FullScreenStart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    fs::create_directories(User());
    WriteTextFile(User() + "/settings.txt", "crt=0\ncrt_defaults=3\n");
    // Shots on three frames in a row: a pass runs at most three frames, so
    // one of each three is taken however slow the presenter is.
    std::vector<std::string> args;
    for (int first : {kEarly, kLate})
      for (int f = first; f < first + 3; ++f)
        args.push_back("--rshot=" + std::to_string(f) + ":" + Shot(f));
    Background run(WindowCommand(User(), args, false), WindowSetup(Presenter::kRenderer),
                   folder_->path / "out.txt");
    const std::string log_path = User() + "/quorvex.log";
    auto late_taken = [&] {
      const std::string log = ReadTextFile(log_path);
      for (int f = kLate; f < kLate + 3; ++f)
        if (log.find("\nscreenshot " + Shot(f) + "\n") != std::string::npos) return true;
      return false;
    };
    if (Await(run, late_taken)) {
      screen_ = new ScreenImage(GrabScreen());
      closed_ = CloseWindowNamed("Quorvex PC");
    }
    // Without the close the run is killed when `run` goes.
    exit_code_ = closed_ ? run.Wait() : -1;
    log_ = new std::string(ReadTextFile(log_path));
  }
  static void TearDownTestSuite() {
    delete screen_;
    delete log_;
    delete folder_;
    screen_ = nullptr;
    log_ = nullptr;
    folder_ = nullptr;
  }

  static std::string User() { return folder_->path / "user"; }
  static std::string Shot(int frame) { return folder_->path / ShotName(frame); }
  // The first of the three shots from `frame` on that was taken.
  static Image FirstShot(int frame) {
    for (int f = frame; f < frame + 3; ++f)
      if (fs::exists(Shot(f))) return ReadBmp(Shot(f));
    return {};
  }
  static const std::string& Log() { return *log_; }

  static constexpr int kEarly = 6;
  static constexpr int kLate = 180;
  static const ScreenImage& Screen() { return *screen_; }
  static bool Grabbed() { return screen_ != nullptr; }

  static TempFolder* folder_;
  static ScreenImage* screen_;
  static std::string* log_;
  static bool closed_;
  static int exit_code_;
};

template <typename Presenter>
TempFolder* FullScreenStart<Presenter>::folder_ = nullptr;
template <typename Presenter>
ScreenImage* FullScreenStart<Presenter>::screen_ = nullptr;
template <typename Presenter>
std::string* FullScreenStart<Presenter>::log_ = nullptr;
template <typename Presenter>
bool FullScreenStart<Presenter>::closed_ = false;
template <typename Presenter>
int FullScreenStart<Presenter>::exit_code_ = -1;

TYPED_TEST_SUITE(FullScreenStart, Presenters, PresenterNames);

TYPED_TEST(FullScreenStart, EndsWithExitCodeZeroWhenItsWindowIsClosed) {
  ASSERT_TRUE(this->Grabbed()) << this->Log();
  EXPECT_TRUE(this->closed_);
  EXPECT_EQ(this->exit_code_, 0) << this->Log();
  EXPECT_TRUE(this->Log().find("\nQVRX1MEG.PRG ended after ") != std::string::npos) << this->Log();
}

TYPED_TEST(FullScreenStart, TheFirstShotsAreCentredOnTheWholeScreen) {
  // By frame 6 the program has painted the top of its picture only.
  Image early = this->FirstShot(this->kEarly);
  EXPECT_EQ(early.w, kScreenW);
  EXPECT_EQ(early.h, kScreenH);
  EXPECT_EQ(FullScreenMismatches(early, {0, 1}), 0);
}

TYPED_TEST(FullScreenStart, TheLaterShotIsCentredOnTheWholeScreen) {
  Image late = this->FirstShot(this->kLate);
  EXPECT_TRUE(CentredOnTheScreen(late));
  EXPECT_EQ(FullScreenMismatches(late, kAllRows), 0);
}

TYPED_TEST(FullScreenStart, TheScreenShowsThePictureCentred) {
  ASSERT_TRUE(this->Grabbed()) << this->Log();
  EXPECT_TRUE(CentredOnTheScreen(this->Screen()));
  EXPECT_EQ(FullScreenMismatches(this->Screen(), kAllRows), 0);
}

TYPED_TEST(FullScreenStart, ScalesSharplyAtFivePointFourTimes) {
  // 16 edges fall inside a pixel; allow a few whose blend rounds to one
  // side.
  Image late = this->FirstShot(this->kLate);
  EXPECT_GE(BlendedGroupEdges(late), 13);
}

TEST_F(WindowRun, KeysSwitchTheCrtAndFullScreen) {
  struct Case {
    std::vector<const char*> keys;
    int crt;    // the crt setting afterwards
    int width;  // of the last render shot: the window's, or the desktop's in full screen
    int height;
  };
  const Case cases[] = {
      {{"F9"}, 0, 1280, 800},
      {{"F9", "F9"}, 1, 1280, 800},
      {{"F11"}, 1, 1920, 1080},
      {{"alt+Return", "F9"}, 0, 1920, 1080},
  };
  for (const Case& c : cases) {
    std::string keys;
    for (const char* key : c.keys) keys += std::string(key) + " ";
    SCOPED_TRACE(keys);
    fs::remove_all(user());
    std::string shot = folder / "end.bmp";
    fs::remove(shot);
    Background run(Command({"--frames=150", "--rshot=150:" + shot}), Setup(), folder / "out.txt");
    std::string log_path = user() + "/quorvex.log";
    // The session presents once its pacing has started.
    ASSERT_TRUE(
        Await(run, [&] { return ReadTextFile(log_path).find("\npacing: ") != std::string::npos; }));
    int crt = 1;
    size_t switches[2] = {0, 0};  // "crt off" and "crt on" lines awaited so far
    for (const char* key : c.keys) {
      ASSERT_TRUE(PressKey(key));
      // A CRT switch is awaited in the log. A full-screen switch shows
      // only in the last render shot, long after the presses, which
      // reach the program in the order sent.
      if (std::string(key) == "F9") {
        crt = 1 - crt;
        std::string line = crt ? "\ncrt on\n" : "\ncrt off\n";
        size_t expected = ++switches[crt];
        ASSERT_TRUE(Await(run, [&] { return Count(ReadTextFile(log_path), line) >= expected; }))
            << ReadTextFile(log_path);
      }
    }
    EXPECT_EQ(run.Wait(), 0) << ReadTextFile(folder / "out.txt");
    std::string settings = Settings();
    EXPECT_NE(settings.find("\ncrt=" + std::to_string(c.crt) + "\n"), std::string::npos)
        << settings;
    Image image = ReadBmp(shot);
    EXPECT_EQ(image.w, c.width);
    EXPECT_EQ(image.h, c.height);
    if (c.crt == 0 && image.w == 1280) {
      EXPECT_EQ(PlainPictureMismatches(image), 0);
    }
    if (image.w == 1920) {
      // 320 x 200 letterboxed into 1920 x 1080: 1728 x 1080 in the
      // middle, black bars of 96 columns either side.
      int lit_in_bars = 0;
      int dark_in_picture = 0;
      for (int y = 0; y < image.h; ++y) {
        for (int x = 0; x < 96; ++x)
          lit_in_bars += image.At(x, y) != 0 || image.At(1919 - x, y) != 0;
        dark_in_picture += image.At(97, y) == 0 && ExpectedPixel(0, y * 200 / 1080) != 0;
      }
      EXPECT_EQ(lit_in_bars, 0);
      EXPECT_EQ(dark_in_picture, 0);
      EXPECT_TRUE(CentredOnTheScreen(image));
      if (c.crt == 0) {
        EXPECT_EQ(FullScreenMismatches(image, kAllRows), 0);
      }
    }
  }
}

// The launcher on the session disk, in a window: its main card starts
// QVRX1MEG.PRG, the session's main test program.
std::vector<std::string> LauncherCommand(const std::string& user,
                                         const std::vector<std::string>& args) {
  std::vector<std::string> command = {QV_QUORVEX, "--window", "--aspect=square",
                                      std::string("--disk=") + QV_SESSION_DISK,
                                      "--userdata=" + user};
  for (const std::string& arg : args) command.push_back(arg);
  return command;
}

TEST_F(WindowRun, BTwiceAtTheTitleGoesBackToTheLauncher) {
  // A at launcher frame 40 starts the main game; its title shows from
  // frame 19 to 28, where B is pressed twice. Each visit of the launcher
  // starts the game again, so the launcher's coming back shows as a second
  // start; the window is then closed.
  Background run(LauncherCommand(user(), {"--lpress=40:a", "--press=21:padb", "--press=24:padb",
                                          "--frames=300"}),
                 Setup(), folder / "out.txt");
  const std::string log_path = user() + "/quorvex.log";
  ASSERT_TRUE(Await(run, [&] {
    return Count(ReadTextFile(log_path), "\nstarting QVRX1MEG.PRG") >= 2;
  })) << ReadTextFile(log_path);
  EXPECT_TRUE(CloseWindowNamed("Quorvex PC"));
  EXPECT_EQ(run.Wait(), 0) << ReadTextFile(folder / "out.txt");
  const std::string log = ReadTextFile(log_path);
  const std::string ended = "\nQVRX1MEG.PRG ended after ";
  const size_t at = log.find(ended);
  ASSERT_NE(at, std::string::npos) << log;
  const int frames = std::atoi(log.c_str() + at + ended.size());
  EXPECT_GE(frames, 24) << log;
  EXPECT_LE(frames, 28) << log;
  EXPECT_LT(at, log.find("\nstarting QVRX1MEG.PRG", log.find("\nstarting QVRX1MEG.PRG") + 1))
      << log;
}

TEST_F(WindowRun, ClosingTheWindowDuringALauncherStartedGameEndsTheProgram) {
  Background run(LauncherCommand(user(), {"--lpress=40:a", "--watch=4FF00"}), Setup(),
                 folder / "out.txt");
  const std::string log_path = user() + "/quorvex.log";
  ASSERT_TRUE(Await(run, [&] { return LastWatchedFrame(ReadTextFile(log_path)) >= 50; }))
      << ReadTextFile(log_path);
  EXPECT_TRUE(CloseWindowNamed("Quorvex PC"));
  EXPECT_EQ(run.Wait(), 0) << ReadTextFile(folder / "out.txt");
  const std::string log = ReadTextFile(log_path);
  EXPECT_EQ(Count(log, "\nQVRX1MEG.PRG ended after "), 1u) << log;
  EXPECT_EQ(Count(log, "\nstarting QVRX1MEG.PRG"), 1u) << log;
}

TEST_F(WindowRun, TheCrtIsOnInAFreshUserFolder) {
  std::string shot = folder / "crt.bmp";
  Finished run = RunToEnd({"--frames=30", "--rshot=30:" + shot});
  ASSERT_TRUE(run.process.exited) << run.process.output;
  EXPECT_EQ(run.process.exit_code, 0) << run.process.output;
  EXPECT_TRUE(run.Has("renderer opengl")) << run.log;
  EXPECT_TRUE(run.Has("crt shader ready, on")) << run.log;
  Image image = ReadBmp(shot);
  EXPECT_GT(PlainPictureMismatches(image), 0);
  EXPECT_TRUE(ShowsScanlines(image));
  std::string settings = Settings();
  EXPECT_NE(settings.find("\ncrt=1\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\ncrt_defaults=3\n"), std::string::npos) << settings;
}

TEST_F(WindowRun, EditingCrtOffIntoTheFileTakesEffectWithinFiftyFrames) {
  std::vector<std::string> args = {"--frames=400", "--watch=4FF00"};
  // Shots on three frames in a row: a pass runs at most three frames, so
  // one of each three is taken however slow the presenter is.
  std::vector<int> shot_frames;
  for (int f = 60; f <= 400; f += 20)
    for (int k = 0; k < 3; ++k) shot_frames.push_back(f + k);
  for (int f : shot_frames)
    args.push_back("--rshot=" + std::to_string(f) + ":" + (folder / ShotName(f)));
  Background run(Command(args), Setup(), folder / "out.txt");
  std::string log_path = user() + "/quorvex.log";
  ASSERT_TRUE(Await(run, [&] { return LastWatchedFrame(ReadTextFile(log_path)) >= 100; }));
  // The run's frame at the edit is at least `before` and below `after`
  // + 10 (watch lines come every 10 frames).
  int before = LastWatchedFrame(ReadTextFile(log_path));
  std::string settings = Settings();
  size_t at = settings.find("\ncrt=1\n");
  ASSERT_NE(at, std::string::npos) << settings;
  settings.replace(at, 7, "\ncrt=0\n");
  // Replaced whole, as an editor saves, so the run never reads half a file.
  WriteTextFile(user() + "/settings.new", settings);
  fs::rename(user() + "/settings.new", user() + "/settings.txt");
  int after = LastWatchedFrame(ReadTextFile(log_path));
  EXPECT_EQ(run.Wait(), 0) << ReadTextFile(folder / "out.txt");
  EXPECT_NE(ReadTextFile(log_path).find("\nsettings reread\n"), std::string::npos);

  // Reread within 50 frames of the edit and applied in the same pass,
  // which may run up to three frames.
  int off_from = after + 10 + 50 + 3;
  int crt_shots = 0;
  int plain_shots = 0;
  for (int f : shot_frames) {
    std::string path = folder / ShotName(f);
    if (!fs::exists(path)) continue;  // a pass running several frames can step over a shot
    SCOPED_TRACE(f);
    Image image = ReadBmp(path);
    if (f <= before) {
      EXPECT_TRUE(ShowsScanlines(image));
      ++crt_shots;
    } else if (f >= off_from) {
      EXPECT_EQ(PlainPictureMismatches(image), 0);
      ++plain_shots;
    }
  }
  EXPECT_GT(crt_shots, 0);
  EXPECT_GT(plain_shots, 0) << "edited between frames " << before << " and " << after + 10;
}

}  // namespace
