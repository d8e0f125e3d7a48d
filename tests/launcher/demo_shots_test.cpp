// The launcher of a windowed --demo run, through its launcher shots: the
// DEMO line under each card's title in amber (brighter under the chosen
// card), and the help page of the demo's game in its own box. The same
// script on the game disk shows no DEMO line. Runs under xvfb-run when
// there is no X display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "launcher/scene.h"
#include "tests/launcher/shot_image.h"
#include "tests/support/run_process.h"

namespace launcher {
namespace {

using namespace launcher_test;

// The strongest amber (red well above green well above blue) in a
// rectangle: its red channel, 0 when there is none.
int AmberIn(const Image& shot, float x0, float y0, float x1, float y1) {
  int best = 0;
  for (int y = std::max(0, static_cast<int>(y0)); y < std::min(shot.h, static_cast<int>(y1)); ++y)
    for (int x = std::max(0, static_cast<int>(x0)); x < std::min(shot.w, static_cast<int>(x1));
         ++x) {
      uint32_t p = shot.At(x, y);
      if (R(p) > G(p) + 25 && G(p) > B(p) + 25) best = std::max(best, R(p));
    }
  return best;
}

// Where card `card`'s DEMO line is drawn at the window's size.
struct Box {
  float x0, y0, x1, y1;
};
Box DemoLineBox(int card) {
  const float g = static_cast<float>(TextScale(kH));
  ScreenPoint anchor = TitleAnchor(SceneCamera::ForOutput(kW, kH), card);
  float half = static_cast<float>(DemoLine(card).size()) * 4 * g;
  return {anchor.x - half, anchor.y + 14 * g, anchor.x + half, anchor.y + 22 * g};
}

struct DemoShots {
  ProcessResult process;
  std::string log;
  Image cards, help;
};

// Frame 34 for the cards (faded in), Y at 35, frame 40 for the help page.
DemoShots RunLauncher(const TempFolder& folder, std::vector<std::string> disk_args) {
  std::vector<std::string> args;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) args = {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"};
  args.insert(args.end(), {QV_QUORVEX, "--window", "--userdata=" + folder / "user",
                           "--log=" + folder / "run.log"});
  args.insert(args.end(), disk_args.begin(), disk_args.end());
  args.insert(args.end(), {"--lframes=40", "--lshot=34:" + folder / "cards.bmp", "--lpress=35:y",
                           "--lshot=40:" + folder / "help.bmp"});
  ProcessSetup setup;
  setup.set_environment = {{"LIBGL_ALWAYS_SOFTWARE", "1"},
                           {"GALLIUM_DRIVER", "llvmpipe"},
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"ASAN_OPTIONS", "detect_leaks=0"}};
  DemoShots run;
  run.process = RunProcess(args, setup);
  std::ifstream in(folder / "run.log");
  run.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  EXPECT_TRUE(LoadBmp(folder / "cards.bmp", run.cards)) << run.log;
  EXPECT_TRUE(LoadBmp(folder / "help.bmp", run.help)) << run.log;
  return run;
}

bool Whole(const Image& shot) {
  return shot.w == kW && shot.h == kH && shot.argb.size() == static_cast<size_t>(kW) * kH;
}

// Whether the help box's orange outline runs along its left and right
// edges for `page` (within two pixels).
bool OutlineFits(const Image& shot, const std::vector<std::string>& page) {
  HelpLayout layout = LayoutHelp(page, kW, kH);
  auto orange = [](uint32_t p) { return R(p) > 200 && G(p) > 100 && G(p) < 180 && B(p) < 80; };
  for (float x : {layout.box.x, layout.box.x + layout.box.w - 1}) {
    for (float y : {layout.box.y + layout.box.h / 3, layout.box.y + 2 * layout.box.h / 3}) {
      bool found = false;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          found |= orange(shot.At(static_cast<int>(x) + dx, static_cast<int>(y) + dy));
      if (!found) return false;
    }
  }
  return true;
}

// One run on the demo disk, one on the launcher tests' game disk with the
// same script; each shot checked by a test of its own.
class DemoLauncherShots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo_folder_ = new TempFolder;
    demo_ = new DemoShots(RunLauncher(*demo_folder_, {"--demo"}));
    game_folder_ = new TempFolder;
    game_ = new DemoShots(RunLauncher(*game_folder_, {std::string("--disk=") + QV_LAUNCHER_DISK}));
  }
  static void TearDownTestSuite() {
    delete demo_;
    delete demo_folder_;
    delete game_;
    delete game_folder_;
  }
  static TempFolder* demo_folder_;
  static TempFolder* game_folder_;
  static DemoShots* demo_;
  static DemoShots* game_;
};

TempFolder* DemoLauncherShots::demo_folder_ = nullptr;
TempFolder* DemoLauncherShots::game_folder_ = nullptr;
DemoShots* DemoLauncherShots::demo_ = nullptr;
DemoShots* DemoLauncherShots::game_ = nullptr;

TEST_F(DemoLauncherShots, BothRunsEndNormally) {
  for (const DemoShots* run : {demo_, game_}) {
    ASSERT_TRUE(run->process.exited) << run->process.output;
    EXPECT_EQ(run->process.exit_code, 0) << run->process.output << run->log;
    EXPECT_EQ(run->log.find(" ended after "), std::string::npos) << "no game should have started";
  }
  EXPECT_NE(demo_->log.find("playing the demo disk\n"), std::string::npos) << demo_->log;
  EXPECT_EQ(game_->log.find("playing the demo disk"), std::string::npos) << game_->log;
}

TEST_F(DemoLauncherShots, EachCardSaysDemoUnderItsTitle) {
  // Card 0 is chosen: its line in full amber, the other's dimmer.
  ASSERT_TRUE(Whole(demo_->cards));
  Box chosen = DemoLineBox(0), other = DemoLineBox(1);
  EXPECT_GE(AmberIn(demo_->cards, chosen.x0, chosen.y0, chosen.x1, chosen.y1), 240);
  int dim = AmberIn(demo_->cards, other.x0, other.y0, other.x1, other.y1);
  EXPECT_GE(dim, 100);
  EXPECT_LE(dim, 140);
}

TEST_F(DemoLauncherShots, NoDemoLineOnTheGameDisk) {
  ASSERT_TRUE(Whole(game_->cards));
  for (int card = 0; card < 2; ++card) {
    Box line = DemoLineBox(card);
    EXPECT_EQ(AmberIn(game_->cards, line.x0, line.y0, line.x1, line.y1), 0) << card;
  }
}

TEST_F(DemoLauncherShots, TheHelpPageIsTheDemoGamesOwn) {
  // The box is laid out for the demo's page, whose lines and longest line
  // differ from the game's page.
  ASSERT_TRUE(Whole(demo_->help));
  ASSERT_TRUE(Whole(game_->help));
  EXPECT_TRUE(OutlineFits(demo_->help, Cards()[0].demo_help));
  EXPECT_FALSE(OutlineFits(demo_->help, Cards()[0].help));
  EXPECT_TRUE(OutlineFits(game_->help, Cards()[0].help));
}

}  // namespace
}  // namespace launcher
