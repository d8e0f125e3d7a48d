// Whole windowed runs of the real executable with scripted launcher presses,
// checked through the launcher shots it saves: the fade-in, the disks where
// the camera puts them, the titles, the prompt, the help box, the launch
// fading to black, and a game started from the launcher that brings the
// launcher back with its card chosen. The launcher started in full screen,
// as a player starts it, checked in its shots and on the X server's screen,
// and F11 and Alt+Return switching full screen from the launcher. The runs
// need an X display; the scripted ones without one are started under
// xvfb-run (Mesa's llvmpipe draws either way), the others need the test's
// own (ctest runs the tests under xvfb-run).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "launcher/scene.h"
#include "present/font.h"
#include "tests/launcher/shot_image.h"
#include "tests/support/files.h"
#include "tests/support/run_process.h"
#include "tests/support/window_driver.h"

namespace launcher {
namespace {

using namespace launcher_test;

int MaxChannel(uint32_t p) { return std::max({R(p), G(p), B(p)}); }

// The brightest channel anywhere in a rectangle (clipped to the image): a
// shot, or the screen as the X server holds it.
template <typename Picture>
int Brightest(const Picture& image, float x0, float y0, float x1, float y1) {
  int best = 0;
  for (int y = std::max(0, static_cast<int>(y0));
       y < std::min(image.h, static_cast<int>(std::ceil(y1))); ++y)
    for (int x = std::max(0, static_cast<int>(x0));
         x < std::min(image.w, static_cast<int>(std::ceil(x1))); ++x)
      best = std::max(best, MaxChannel(image.At(x, y)));
  return best;
}

struct RunOutput {
  ProcessResult process;
  std::string log;
};

RunOutput RunQuorvex(const TempFolder& folder, const std::vector<std::string>& extra) {
  std::vector<std::string> args;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) args = {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"};
  args.insert(args.end(), {QV_QUORVEX, std::string("--disk=") + QV_LAUNCHER_DISK, "--window",
                           "--userdata=" + folder / "user", "--log=" + folder / "run.log"});
  args.insert(args.end(), extra.begin(), extra.end());
  ProcessSetup setup;
  // No sound is needed here. Under the sanitizers the program's own leak
  // check is off: SDL_Quit unloads the X and GL libraries before their
  // leftovers could be named and suppressed.
  setup.set_environment = {{"LIBGL_ALWAYS_SOFTWARE", "1"},
                           {"GALLIUM_DRIVER", "llvmpipe"},
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"ASAN_OPTIONS", "detect_leaks=0"}};
  RunOutput run;
  run.process = RunProcess(args, setup);
  std::ifstream in(folder / "run.log");
  run.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

Image Shot(const TempFolder& folder, const std::string& name) {
  Image image;
  EXPECT_TRUE(LoadBmp(folder / name, image)) << name;
  EXPECT_EQ(image.w, kW);
  EXPECT_EQ(image.h, kH);
  return image;
}

// The screen point of a spot on card `card`'s disk body at launcher time
// `seconds`, left of the shutter and above the label: plain body colour.
ScreenPoint BodySpot(int card, double seconds, float highlight, int w = kW, int h = kH) {
  SceneCamera camera = SceneCamera::ForOutput(w, h);
  DiskPose pose = PoseFor(card, seconds, highlight, -1, false);
  return camera.Project(PlacePoint(pose, {-34, 30, kDiskHalfThickness}));
}

// Whether the title `card` is drawn at `scale` in a colour whose brightest
// channel is `level` (within a few levels), and nothing brighter around it.
template <typename Picture>
int TitleBrightness(const Picture& image, int card, float scale) {
  ScreenPoint anchor = TitleAnchor(SceneCamera::ForOutput(image.w, image.h), card);
  float half =
      static_cast<float>(std::string(Cards()[static_cast<size_t>(card)].title).size()) * 4 * scale;
  return Brightest(image, anchor.x - half, anchor.y, anchor.x + half, anchor.y + 8 * scale);
}

// The prompt's rows on a w x h output, as the launcher lays out a one-line
// prompt (any such prompt: the rows do not depend on its text).
std::pair<int, int> PromptRows(int w, int h) {
  LauncherTexts texts;
  texts.prompt = kKeyPromptCrtOff;
  LauncherLayout layout = LayoutLauncher(SceneCamera::ForOutput(w, h), w, h, texts);
  const TextLine& line = layout.prompt.at(0);
  return {static_cast<int>(line.y), static_cast<int>(line.y + 8 * line.scale)};
}

// The leftmost lit pixel in the prompt's rows.
int PromptLeft(const Image& image) {
  auto [top, bottom] = PromptRows(image.w, image.h);
  for (int x = 0; x < image.w; ++x)
    for (int y = top; y < bottom; ++y)
      if (MaxChannel(image.At(x, y)) > 60) return x;
  return -1;
}

// Whether the prompt line is drawn centred across the whole width of an
// image of any size: lit pixels in its rows, the leftmost about as far from
// the left edge as the rightmost from the right.
template <typename Picture>
bool PromptCentred(const Picture& image) {
  auto [top, bottom] = PromptRows(image.w, image.h);
  bottom = std::min(image.h, bottom);
  int left = -1, right = -1;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.w; ++x)
      if (MaxChannel(image.At(x, y)) > 60) {
        if (left < 0 || x < left) left = x;
        right = std::max(right, x);
      }
  // A glyph's lit pixels may stop short of its cell by a font pixel or so.
  return left > 0 && std::abs(left + right - (image.w - 1)) <= 3 * TextScale(image.h);
}

// Where the launcher puts help page `page` in the window, its cards and
// prompt in view.
HelpLayout ShownHelp(const std::vector<std::string>& page) {
  LauncherTexts texts;
  texts.titles = {Cards()[0].title, Cards()[1].title};
  texts.publisher = kPublisherLine;
  texts.prompt = kPromptCrtOff;
  return LayoutHelpIn(page,
                      LayoutLauncher(SceneCamera::ForOutput(kW, kH), kW, kH, texts).help_band);
}

// The font pixels of `text` placed as `line` that the shot does not show
// as the glyphs have them: lit where a glyph's pixel is set, dark where it
// is not, each looked at in its middle.
int GlyphMisses(const Image& shot, const TextLine& line, const std::string& text) {
  int misses = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::array<uint8_t, 8>& rows = present::GlyphRows(static_cast<unsigned char>(text[i]));
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        const bool set = (rows[static_cast<size_t>(r)] >> (7 - c)) & 1;
        const float x =
            line.x + (static_cast<float>(8 * i) + static_cast<float>(c) + 0.5f) * line.scale;
        const float y = line.y + (static_cast<float>(r) + 0.5f) * line.scale;
        const int level = MaxChannel(shot.At(static_cast<int>(x), static_cast<int>(y)));
        misses += set ? level < 128 : level > 100;
      }
    }
  }
  return misses;
}

// One visit: Y at frame 35 opens the help page, A at frame 45 launches; the
// run leaves the launcher at frame 88, before the launch (which ends at frame
// 89) could start a game. Each shot is checked by a test of its own, so one
// that breaks hides none of the others.
class TitleSceneHelpAndLaunch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    const TempFolder& folder = *folder_;
    run_ = new RunOutput(RunQuorvex(folder, {"--lframes=88", "--lshot=0:" + folder / "f0.bmp",
                                             "--lshot=34:" + folder / "f34.bmp", "--lpress=35:y",
                                             "--lshot=40:" + folder / "help.bmp", "--lpress=45:a",
                                             "--lshot=88:" + folder / "launch.bmp"}));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete folder_;
    run_ = nullptr;
    folder_ = nullptr;
  }

  static const TempFolder& Folder() { return *folder_; }
  static const RunOutput& Run() { return *run_; }
  // Where the disks' bodies are at frame 34 (0.567 s).
  static ScreenPoint BlueAt34() { return BodySpot(0, 34.0 / 60, 1); }
  static ScreenPoint RedAt34() { return BodySpot(1, 34.0 / 60, 0); }
  // A shot of the window's size, whose pixels a test may read anywhere.
  static bool Whole(const Image& image) {
    return image.w == kW && image.h == kH && image.argb.size() == static_cast<size_t>(kW) * kH;
  }

  static TempFolder* folder_;
  static RunOutput* run_;
};

TempFolder* TitleSceneHelpAndLaunch::folder_ = nullptr;
RunOutput* TitleSceneHelpAndLaunch::run_ = nullptr;

TEST_F(TitleSceneHelpAndLaunch, LeavesTheLauncherWithoutStartingAGame) {
  const RunOutput& run = Run();
  ASSERT_TRUE(run.process.exited) << run.process.output;
  EXPECT_EQ(run.process.exit_code, 0) << run.process.output << run.log;
  EXPECT_EQ(run.log.find(" ended after "), std::string::npos) << "no game should have started";
}

TEST_F(TitleSceneHelpAndLaunch, LogsEveryShot) {
  for (const char* name : {"f0.bmp", "f34.bmp", "help.bmp", "launch.bmp"})
    EXPECT_NE(Run().log.find(std::string("screenshot ") + (Folder() / name) + "\n"),
              std::string::npos)
        << name;
}

TEST_F(TitleSceneHelpAndLaunch, FrameZeroIsBlackBeforeTheFade) {
  // The fade from black has not begun.
  Image f0 = Shot(Folder(), "f0.bmp");
  ASSERT_TRUE(Whole(f0));
  EXPECT_EQ(Brightest(f0, 0, 0, kW, kH), 0);
}

TEST_F(TitleSceneHelpAndLaunch, FrameThirtyFourShowsTheDisksOnBlack) {
  // Faded in; the blue disk left, the red disk right.
  Image f34 = Shot(Folder(), "f34.bmp");
  ASSERT_TRUE(Whole(f34));
  ScreenPoint blue = BlueAt34(), red = RedAt34();
  EXPECT_LT(blue.x, kW / 2);
  EXPECT_GT(red.x, kW / 2);
  uint32_t b = f34.At(static_cast<int>(blue.x), static_cast<int>(blue.y));
  uint32_t r = f34.At(static_cast<int>(red.x), static_cast<int>(red.y));
  EXPECT_GT(B(b), R(b) + 40) << std::hex << b;
  EXPECT_GT(B(b), G(b) + 20) << std::hex << b;
  EXPECT_GT(R(r), 2 * B(r) + 8) << std::hex << r;
  EXPECT_GT(R(r), 2 * G(r) + 8) << std::hex << r;
  // Between the disks, above them: the black background.
  EXPECT_LT(Brightest(f34, kW / 2 - 4, 120, kW / 2 + 4, 130), 20);
}

TEST_F(TitleSceneHelpAndLaunch, FrameThirtyFourShowsTheTitles) {
  // The chosen title white and larger, the other grey.
  Image f34 = Shot(Folder(), "f34.bmp");
  ASSERT_TRUE(Whole(f34));
  EXPECT_GE(TitleBrightness(f34, 0, 3.0f), 250);
  int other = TitleBrightness(f34, 1, 2.0f);
  EXPECT_GE(other, 80);
  EXPECT_LE(other, 110);
}

TEST_F(TitleSceneHelpAndLaunch, FrameThirtyFourShowsThePromptCentred) {
  // With the CRT available the prompt names its state.
  const RunOutput& run = Run();
  Image f34 = Shot(Folder(), "f34.bmp");
  ASSERT_TRUE(Whole(f34));
  bool crt = run.log.find("crt shader ready") != std::string::npos;
  bool crt_on = run.log.find("crt shader ready, on") != std::string::npos;
  // No key pressed yet: the keyboard's keys.
  std::string prompt = crt ? (crt_on ? kKeyPromptCrtOn : kKeyPromptCrtOff) : kKeyPromptPlain;
  float left = std::floor(kW / 2.0f - static_cast<float>(prompt.size()) * 4 * 2);
  int lit = PromptLeft(f34);
  EXPECT_GE(lit, static_cast<int>(left)) << prompt;
  EXPECT_LE(lit, static_cast<int>(left + 2 * 2 + 1)) << prompt;
  auto [top, bottom] = PromptRows(kW, kH);
  EXPECT_GE(Brightest(f34, left, static_cast<float>(top), kW - left, static_cast<float>(bottom)),
            140);
}

TEST_F(TitleSceneHelpAndLaunch, FrameFortyShowsTheHelpPageInItsBox) {
  // The help page of the main game in its box with the orange outline; the
  // scene behind it darkened.
  Image help = Shot(Folder(), "help.bmp");
  ASSERT_TRUE(Whole(help));
  HelpLayout layout = ShownHelp(Cards()[0].help);
  ASSERT_EQ(layout.zoom, 2);
  auto orange = [](uint32_t p) { return R(p) > 200 && G(p) > 100 && G(p) < 180 && B(p) < 80; };
  for (auto [x, y] :
       {std::pair{layout.box.x, layout.box.y + layout.box.h / 2},
        std::pair{layout.box.x + layout.box.w - 1, layout.box.y + layout.box.h / 2},
        std::pair{layout.box.x + layout.box.w / 2, layout.box.y},
        std::pair{layout.box.x + layout.box.w / 2, layout.box.y + layout.box.h - 1}}) {
    bool found = false;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        found |= orange(help.At(static_cast<int>(x) + dx, static_cast<int>(y) + dy));
    EXPECT_TRUE(found) << "outline near " << x << "," << y;
  }
  // Outside the box, left of it: no orange.
  for (int y = 0; y < kH; y += 7)
    EXPECT_FALSE(orange(help.At(static_cast<int>(layout.box.x) - 6, y)));
  // The header line in white at the page's scale.
  const TextLine& header = layout.lines[0];
  EXPECT_GE(Brightest(help, header.x, header.y, header.x + 30 * 16, header.y + 16), 250);
}

TEST_F(TitleSceneHelpAndLaunch, FrameFortyDimsTheSceneBehindTheHelpBox) {
  // The blue disk behind the box shows only dimly, against its colour at
  // frame 34.
  ScreenPoint blue = BlueAt34();
  Image f34 = Shot(Folder(), "f34.bmp");
  ASSERT_TRUE(Whole(f34));
  Image help = Shot(Folder(), "help.bmp");
  ASSERT_TRUE(Whole(help));
  uint32_t b = f34.At(static_cast<int>(blue.x), static_cast<int>(blue.y));
  // The page's text may cross the spot: the darkest pixel around it is the
  // box's, between the glyphs.
  uint32_t dimmed = 0xFFFFFFFFu;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      uint32_t p = help.At(static_cast<int>(blue.x) + dx, static_cast<int>(blue.y) + dy);
      if (B(p) < B(dimmed)) dimmed = p;
    }
  EXPECT_LT(B(dimmed), B(b) / 4 + 4) << std::hex << dimmed;
}

TEST_F(TitleSceneHelpAndLaunch, FrameEightyEightIsAlmostBlackAsTheLaunchCloses) {
  // 43 frames into the launch, the veil has all but closed.
  Image launch = Shot(Folder(), "launch.bmp");
  ASSERT_TRUE(Whole(launch));
  EXPECT_LE(Brightest(launch, 0, 0, kW, kH), 4);
}

// With the main game's pause bound to K and Y (its tentacle taking Back in
// exchange) the help page names them where P and Back were.
TEST(LauncherShots, TheHelpPageNamesTheKeysAndButtonsBoundNow) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "user");
  WriteTextFile(folder / "user/bindings.txt", "quorvex.pause = K, Y\n");
  const RunOutput run =
      RunQuorvex(folder, {"--lframes=40", "--lpress=35:y", "--lshot=40:" + folder / "help.bmp"});
  ASSERT_TRUE(run.process.exited && run.process.exit_code == 0) << run.log;
  const Image help = Shot(folder, "help.bmp");
  ASSERT_EQ(help.w, kW);
  std::vector<std::string> page = Cards()[0].help;
  const std::pair<const char*, const char*> rebound[] = {
      {"PAUSE, MENU     BACK, START     ESC OR P, PAUSE",
       "PAUSE, MENU     Y, START        ESC OR K, PAUSE"},
      {"TENTACLE        Y WHEN PAUSED   T / G PAUSED",
       "TENTACLE        BCK WHEN PAUSED T / G PAUSED"}};
  std::vector<size_t> rows;
  for (const auto& [before, after] : rebound) {
    const auto at = std::find(page.begin(), page.end(), before);
    ASSERT_NE(at, page.end()) << before;
    *at = after;
    rows.push_back(static_cast<size_t>(at - page.begin()));
  }
  const HelpLayout layout = ShownHelp(page);
  for (size_t i = 0; i < rows.size(); ++i) {
    const TextLine& line = layout.lines.at(rows[i]);
    EXPECT_EQ(GlyphMisses(help, line, rebound[i].second), 0) << rebound[i].second;
    // Today's default row is not what shows.
    EXPECT_GT(GlyphMisses(help, line, rebound[i].first), 20) << rebound[i].first;
  }
  // A row of actions not rebound shows as it did.
  EXPECT_EQ(page[4], "MOVE            LEFT STICK      WASD");
  EXPECT_EQ(GlyphMisses(help, layout.lines.at(4), page[4]), 0);
}

TEST(LauncherShots, GameStartedFromTheLauncherComesBackWithItsCard) {
  TempFolder folder;
  // Each visit: a shot at frame 35, right at 40, A at 50 (the game starts
  // at frame 94). The game's first run ends at once; the launcher comes
  // back and the same script starts it again, and its second run keeps
  // going until the session's frame limit ends the program.
  RunOutput run = RunQuorvex(folder, {"--lshot=35:" + folder / "back.bmp", "--lpress=40:dpright",
                                      "--lpress=50:a", "--frames=30"});
  ASSERT_TRUE(run.process.exited) << run.process.output;
  EXPECT_EQ(run.process.exit_code, 0) << run.process.output << run.log;
  size_t first = run.log.find("VELKSPAR.PRG ended after");
  ASSERT_NE(first, std::string::npos) << run.log;
  size_t second = run.log.find("VELKSPAR.PRG ended after", first + 1);
  ASSERT_NE(second, std::string::npos) << run.log;
  EXPECT_NE(run.log.find("VELKSPAR.PRG ended after 30 frames"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("QVRX1MEG.PRG"), std::string::npos) << run.log;
  EXPECT_TRUE(std::filesystem::exists(folder.path / "user" / "RAN.DAT"));

  // The shot of the second visit (it replaced the first visit's, taken
  // with the first card chosen): the launcher came back with the second
  // game's card chosen.
  Image back = Shot(folder, "back.bmp");
  EXPECT_GE(TitleBrightness(back, 1, 3.0f), 250);
  int left = TitleBrightness(back, 0, 2.0f);
  EXPECT_GE(left, 80);
  EXPECT_LE(left, 110);
}

// The environment of the runs in the test's own X display (DISPLAY): Mesa's
// software OpenGL, no sound, `renderer` as QUORVEX_RENDERER (unset when
// empty).
ProcessSetup DisplaySetup(const std::string& renderer) {
  ProcessSetup setup;
  setup.set_environment = {{"LIBGL_ALWAYS_SOFTWARE", "1"},
                           {"GALLIUM_DRIVER", "llvmpipe"},
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"ASAN_OPTIONS", "detect_leaks=0"}};
  if (renderer.empty()) {
    setup.unset_environment = {"QUORVEX_RENDERER"};
  } else {
    setup.set_environment.push_back({"QUORVEX_RENDERER", renderer});
  }
  return setup;
}

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

std::vector<std::string> LauncherCommand(const TempFolder& folder, bool window,
                                         const std::vector<std::string>& extra) {
  std::vector<std::string> args = {QV_QUORVEX, std::string("--disk=") + QV_LAUNCHER_DISK,
                                   "--userdata=" + folder / "user", "--log=" + folder / "run.log"};
  if (window) args.push_back("--window");
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

bool Logged(const TempFolder& folder, const std::string& line) {
  return ReadTextFile(folder / "run.log").find(line + "\n") != std::string::npos;
}

// The launcher started as a player starts it, without --window: full screen
// from the first frame, per presenter. Its shot at frame 34 and, later, the
// X server's screen itself must show the scene laid out for the whole
// 1920 x 1080 screen; then the window is closed. The screen shows what the
// player sees even where the presenter's own read-back would not (the
// software presenter reads back its buffer at the size SDL reports, whatever
// size the window really has).
template <typename Presenter>
class FullScreenLauncher : public ::testing::Test {
 protected:
  static constexpr int kScreenW = 1920, kScreenH = 1080;

  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    if (!HasDisplay()) return;
    const TempFolder& folder = *folder_;
    Background run(
        LauncherCommand(folder, false,
                        {"--lshot=34:" + folder / "f34.bmp", "--lshot=40:" + folder / "f40.bmp"}),
        DisplaySetup(Presenter::kRenderer), folder / "out.txt");
    if (Await(run, [&] { return Logged(folder, "screenshot " + folder / "f40.bmp"); })) {
      screen_ = new ScreenImage(GrabScreen());
      closed_ = CloseWindowNamed("Quorvex PC");
    }
    // Without the close the run is killed when `run` goes.
    exit_code_ = closed_ ? run.Wait() : -1;
  }
  static void TearDownTestSuite() {
    delete screen_;
    delete folder_;
    screen_ = nullptr;
    folder_ = nullptr;
  }

  static const TempFolder& Folder() { return *folder_; }
  static std::string Log() { return ReadTextFile(folder_->path / "run.log"); }

  static TempFolder* folder_;
  static ScreenImage* screen_;
  static bool closed_;
  static int exit_code_;
};

template <typename Presenter>
TempFolder* FullScreenLauncher<Presenter>::folder_ = nullptr;
template <typename Presenter>
ScreenImage* FullScreenLauncher<Presenter>::screen_ = nullptr;
template <typename Presenter>
bool FullScreenLauncher<Presenter>::closed_ = false;
template <typename Presenter>
int FullScreenLauncher<Presenter>::exit_code_ = -1;

TYPED_TEST_SUITE(FullScreenLauncher, Presenters, PresenterNames);

TYPED_TEST(FullScreenLauncher, EndsWithExitCodeZeroWhenItsWindowIsClosed) {
  ASSERT_TRUE(HasDisplay()) << "needs an X display: ctest runs it under xvfb-run";
  ASSERT_NE(this->screen_, nullptr) << this->Log();
  EXPECT_TRUE(this->closed_);
  EXPECT_EQ(this->exit_code_, 0) << this->Log();
  EXPECT_TRUE(Logged(this->Folder(), std::string("renderer ") + TypeParam::kName)) << this->Log();
}

TYPED_TEST(FullScreenLauncher, TheShotIsLaidOutForTheWholeScreen) {
  ASSERT_TRUE(HasDisplay()) << "needs an X display: ctest runs it under xvfb-run";
  const int w = this->kScreenW, h = this->kScreenH;
  Image f34;
  ASSERT_TRUE(LoadBmp(this->Folder() / "f34.bmp", f34));
  ASSERT_EQ(f34.w, w);
  ASSERT_EQ(f34.h, h);
  ScreenPoint blue = BodySpot(0, 34.0 / 60, 1, w, h), red = BodySpot(1, 34.0 / 60, 0, w, h);
  EXPECT_LT(blue.x, w / 2);
  EXPECT_GT(red.x, w / 2);
  uint32_t b = f34.At(static_cast<int>(blue.x), static_cast<int>(blue.y));
  uint32_t r = f34.At(static_cast<int>(red.x), static_cast<int>(red.y));
  EXPECT_GT(B(b), R(b) + 40) << std::hex << b;
  EXPECT_GT(R(r), 2 * B(r) + 8) << std::hex << r;
  EXPECT_GE(TitleBrightness(f34, 0, static_cast<float>(ChosenTitleScale(TextScale(h)))), 250);
  EXPECT_TRUE(PromptCentred(f34));
}

TYPED_TEST(FullScreenLauncher, TheScreenShowsTheSceneOverTheWholeScreen) {
  ASSERT_TRUE(HasDisplay()) << "needs an X display: ctest runs it under xvfb-run";
  ASSERT_NE(this->screen_, nullptr) << this->Log();
  const ScreenImage& screen = *this->screen_;
  ASSERT_EQ(screen.w, this->kScreenW);
  ASSERT_EQ(screen.h, this->kScreenH);
  // The titles stand still while the disks sway; the chosen one white, the
  // other grey.
  const int g = TextScale(screen.h);
  EXPECT_GE(TitleBrightness(screen, 0, static_cast<float>(ChosenTitleScale(g))), 250);
  int other = TitleBrightness(screen, 1, static_cast<float>(OtherTitleScale(g)));
  EXPECT_GE(other, 80);
  EXPECT_LE(other, 110);
  EXPECT_TRUE(PromptCentred(screen));
}

TEST(LauncherWindow, F11AndAltReturnToggleFullScreen) {
  ASSERT_TRUE(HasDisplay()) << "needs an X display: ctest runs it under xvfb-run";
  // The keys go in once the launcher shows (its shot at frame 20); the
  // last frame's shot, long after them, has the window's size then.
  struct Case {
    std::vector<const char*> keys;
    int w, h;
  };
  const Case cases[] = {
      {{"F11"}, 1920, 1080},
      {{"alt+Return"}, 1920, 1080},
      {{"F11", "alt+Return"}, kW, kH},
  };
  for (const Case& c : cases) {
    std::string keys;
    for (const char* key : c.keys) keys += std::string(key) + " ";
    SCOPED_TRACE(keys);
    TempFolder folder;
    Background run(LauncherCommand(folder, true,
                                   {"--lshot=20:" + folder / "shown.bmp", "--lframes=400",
                                    "--lshot=400:" + folder / "end.bmp"}),
                   DisplaySetup(""), folder / "out.txt");
    ASSERT_TRUE(Await(run, [&] { return Logged(folder, "screenshot " + folder / "shown.bmp"); }));
    for (const char* key : c.keys) ASSERT_TRUE(PressKey(key));
    EXPECT_EQ(run.Wait(), 0) << ReadTextFile(folder / "out.txt");
    ASSERT_TRUE(Logged(folder, "screenshot " + folder / "end.bmp"));
    Image end;
    ASSERT_TRUE(LoadBmp(folder / "end.bmp", end));
    EXPECT_EQ(end.w, c.w);
    EXPECT_EQ(end.h, c.h);
    EXPECT_TRUE(PromptCentred(end));
  }
}

}  // namespace
}  // namespace launcher
