// The pause menu in the real program's window on the demo disk: driven by
// the keyboard (xdotool), by the mouse (pointer moved and clicked through
// the X server) and by the automation's virtual pad, with render shots
// checked for the menu's lines glyph by glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/demo.h"
#include "patch/input_record.h"
#include "present/font.h"
#include "session/pause_menu.h"
#include "tests/support/files.h"
#include "tests/support/run_process.h"
#include "tests/support/window_driver.h"

namespace {

namespace fs = std::filesystem;

// 1280 x 800 at four window pixels a picture pixel: a square picture, 200
// lines, the CRT off.
constexpr int kScale = 4;

class PauseMenuWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(User());
    WriteTextFile(User() + "/settings.txt", "crt=0\ncrt_defaults=3\n");
    setup_.set_environment = {{"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    setup_.unset_environment = {"QUORVEX_RENDERER"};
  }
  std::string User() const { return folder / "user"; }
  std::string Log() const { return ReadTextFile(User() + "/quorvex.log"); }
  bool LogHas(const std::string& line) const {
    return Log().find(line + "\n") != std::string::npos;
  }
  // The keys pressed in turn, then until the log has `line`.
  bool PressAndAwait(Background& run, const std::vector<std::string>& keys,
                     const std::string& line) const {
    for (const std::string& key : keys) {
      if (!PressKey(key)) return false;
    }
    return Await(run, [&] { return LogHas(line); });
  }
  std::vector<std::string> Command(std::vector<std::string> more) const {
    std::vector<std::string> command = {QV_QUORVEX,
                                        "--window",
                                        "--aspect=square",
                                        "--program=QVRX1MEG.PRG",
                                        "--disk=" + app::DemoDiskPath(QUORVEX_BINARY_DIR).string(),
                                        "--userdata=" + User()};
    command.insert(command.end(), more.begin(), more.end());
    return command;
  }

  // How many of the lines' glyph pixels the shot does not show: every set
  // pixel of each glyph in the line's colour, every clear one of its cell
  // in another. The shot is read at the middle of each picture pixel.
  int GlyphMisses(const std::vector<uint32_t>& shot, int w,
                  const std::vector<session::PauseMenu::Line>& lines, std::string& report) {
    return GlyphMissesAt(shot, w, lines, 0, 0, kScale, report);
  }
  // The same for the menu drawn with its corner at (x0, y0) and `scale`
  // window pixels to a unit; past the shot's edge every pixel is a miss.
  int GlyphMissesAt(const std::vector<uint32_t>& shot, int w,
                    const std::vector<session::PauseMenu::Line>& lines, int x0, int y0, int scale,
                    std::string& report) {
    const int h = static_cast<int>(shot.size()) / std::max(1, w);
    int misses = 0;
    for (const session::PauseMenu::Line& line : lines) {
      const uint32_t colour = line.title ? 0x64DCFF : line.chosen ? 0xFFE650 : 0xFFFFFF;
      int line_misses = 0;
      for (size_t i = 0; i < line.text.size(); ++i) {
        const auto& rows = present::GlyphRows(static_cast<unsigned char>(line.text[i]));
        for (int row = 0; row < 8; ++row) {
          for (int col = 0; col < 8; ++col) {
            const int x =
                x0 + (static_cast<int>(line.x) + 8 * static_cast<int>(i) + col) * scale + scale / 2;
            const int y = y0 + (static_cast<int>(line.y) + row) * scale + scale / 2;
            const bool set = rows[static_cast<size_t>(row)] >> (7 - col) & 1;
            if (x < 0 || y < 0 || x >= w || y >= h) {
              ++line_misses;
              continue;
            }
            const uint32_t got = shot[static_cast<size_t>(y) * w + x];
            if (set != (got == colour)) ++line_misses;
          }
        }
      }
      if (line_misses > 0) report += "\"" + line.text + "\": " + std::to_string(line_misses) + "\n";
      misses += line_misses;
    }
    return misses;
  }

  TempFolder folder;
  ProcessSetup setup_;
};

// Render shots of the menu opened with Pause and of its save page, reached
// with the virtual pad (Back pauses, Start opens the menu on the game's
// pause screen, the D-pad and A choose): the lines as the menu lays them
// out, glyph for glyph.
TEST_F(PauseMenuWindow, RenderShotsShowTheMenusLines) {
  const std::string keyboard_shot = folder / "keyboard.bmp";
  const std::string pad_shot = folder / "pad.bmp";
  {
    const ProcessResult run =
        RunProcess(Command({"--press=70:space:3", "--press=100:Pause:1", "--press=106:Down:1",
                            "--frames=121", "--rshot=120:" + keyboard_shot}),
                   setup_);
    ASSERT_TRUE(run.exited && run.exit_code == 0) << run.output << Log();
  }
  {
    const ProcessResult run =
        RunProcess(Command({"--press=70:space:3", "--press=96:padback:1", "--press=100:padstart:1",
                            "--press=104:paddpdown:1", "--press=108:pada:1", "--frames=121",
                            "--rshot=120:" + pad_shot}),
                   setup_);
    ASSERT_TRUE(run.exited && run.exit_code == 0) << run.output << Log();
  }
  EXPECT_TRUE(LogHas("pause menu opened")) << Log();

  session::PauseMenu menu;
  menu.Open(session::PauseMenu::Facts{});
  menu.Act(patch::kActionMenuDown);
  int w = 0, h = 0;
  std::vector<uint32_t> shot = ReadBmp(keyboard_shot, w, h);
  ASSERT_EQ(w, 320 * kScale);
  ASSERT_EQ(h, 200 * kScale);
  std::string report;
  EXPECT_EQ(GlyphMisses(shot, w, menu.Layout(200), report), 0) << report;
  EXPECT_EQ(menu.Layout(200)[2].text, "Save state");

  menu.Act(patch::kActionMenuSelect);  // the save page: eight empty slots
  shot = ReadBmp(pad_shot, w, h);
  ASSERT_EQ(w, 320 * kScale);
  report.clear();
  EXPECT_EQ(GlyphMisses(shot, w, menu.Layout(200), report), 0) << report;
  EXPECT_EQ(menu.Layout(200)[1].text, "1  EMPTY");
  // A shot without the menu has none of its lines.
  session::PauseMenu other;
  other.Open(session::PauseMenu::Facts{});
  report.clear();
  EXPECT_GT(GlyphMisses(shot, w, other.Layout(200), report), 100);
}

// In a window of no whole scale (700 x 450: 2.19 window pixels a picture
// pixel) the menu is drawn at two, every glyph whole: its lines are found
// glyph for glyph at some corner with two pixels a unit, as at no other
// scale the picture's would give.
TEST_F(PauseMenuWindow, AtASizeOfNoWholeScaleTheMenuIsDrawnAtOne) {
  WriteTextFile(User() + "/settings.txt",
                "crt=0\ncrt_defaults=3\nwindow_x=0\nwindow_y=0\nwindow_w=700\nwindow_h=450\n");
  const std::string shot_path = folder / "menu.bmp";
  const ProcessResult run = RunProcess(
      Command({"--press=70:space:3", "--press=100:Pause:1", "--frames=111",
               "--rshot=110:" + shot_path}),
      setup_);
  ASSERT_TRUE(run.exited && run.exit_code == 0) << run.output << Log();
  int w = 0, h = 0;
  const std::vector<uint32_t> shot = ReadBmp(shot_path, w, h);
  ASSERT_EQ(w, 700);
  ASSERT_EQ(h, 450);
  session::PauseMenu menu;
  menu.Open(session::PauseMenu::Facts{});
  const std::vector<session::PauseMenu::Line> lines = menu.Layout(200);
  auto found_at = [&](int scale) {
    std::string unused;
    for (int y0 = -40; y0 <= 60; ++y0)
      for (int x0 = -40; x0 <= 80; ++x0)
        if (GlyphMissesAt(shot, w, lines, x0, y0, scale, unused) == 0) return true;
    return false;
  };
  EXPECT_TRUE(found_at(2));
  EXPECT_FALSE(found_at(1));
}

// The keyboard: Pause opens the menu, Return on "Save state" and on slot 1
// saves, "Load state" loads it, "Undo load" undoes that, Escape resumes;
// Print Screen saves the picture.
TEST_F(PauseMenuWindow, KeyboardSavesLoadsAndUndoes) {
  Background run(Command({"--press=70:space:3"}), setup_, folder / "out.txt");
  const std::string quick = User() + "/states/QVRX1MEG/quick.qvs";
  ASSERT_TRUE(Await(run, [&] { return Log().find("left the title") != std::string::npos; }))
      << Log();
  ASSERT_TRUE(PressAndAwait(run, {"Pause"}, "pause menu opened")) << Log();
  ASSERT_TRUE(PressAndAwait(run, {"Down", "Return", "Return"}, "state saved " + quick)) << Log();
  // Back on "Save state": Load state is the next line.
  ASSERT_TRUE(PressAndAwait(run, {"Down", "Return", "Return"}, "state loaded " + quick)) << Log();
  ASSERT_TRUE(PressAndAwait(run, {"Pause", "Down", "Down", "Down", "Return"}, "load undone"))
      << Log();
  ASSERT_TRUE(PressAndAwait(run, {"Print"}, "pause menu closed")) << Log();
  ASSERT_TRUE(Await(run, [&] { return Log().find("screenshot saved ") != std::string::npos; }))
      << Log();
  ASSERT_TRUE(CloseWindowNamed("Quorvex"));
  EXPECT_EQ(run.Wait(), 0);
  ASSERT_TRUE(fs::is_directory(User() + "/screenshots"));
  EXPECT_FALSE(fs::is_empty(User() + "/screenshots"));
}

// The mouse: a click on a line chooses it; "Quit to title" goes back to
// the game's title.
TEST_F(PauseMenuWindow, TheMouseChoosesALine) {
  Background run(Command({"--press=70:space:3"}), setup_, folder / "out.txt");
  ASSERT_TRUE(Await(run, [&] { return Log().find("left the title") != std::string::npos; }))
      << Log();
  ASSERT_TRUE(PressKey("Pause"));
  ASSERT_TRUE(Await(run, [&] { return LogHas("pause menu opened"); })) << Log();
  session::PauseMenu menu;
  menu.Open(session::PauseMenu::Facts{});
  session::PauseMenu::Line quit;
  for (const session::PauseMenu::Line& line : menu.Layout(200))
    if (line.text == "Quit to title") quit = line;
  ASSERT_EQ(quit.text, "Quit to title");
  ASSERT_TRUE(
      ClickInWindow(static_cast<int>(quit.x + 12) * kScale, static_cast<int>(quit.y + 4) * kScale));
  ASSERT_TRUE(Await(run, [&] { return LogHas("quit to the title"); })) << Log();
  EXPECT_TRUE(LogHas("pause menu closed")) << Log();
  ASSERT_TRUE(CloseWindowNamed("Quorvex"));
  EXPECT_EQ(run.Wait(), 0);
}

// "Options" opens the options screen over the paused game: mute on (the
// Sound page) and run-ahead at 2 frames (the Play page) are kept in the
// settings file, and once the screen closes the session follows them with
// the pause menu still open.
TEST_F(PauseMenuWindow, OptionsOpenTheOptionsScreenAndTheSessionFollowsIt) {
  Background run(Command({"--press=70:space:3"}), setup_, folder / "out.txt");
  ASSERT_TRUE(Await(run, [&] { return Log().find("left the title") != std::string::npos; }))
      << Log();
  ASSERT_TRUE(PressAndAwait(run, {"Pause"}, "pause menu opened")) << Log();
  ASSERT_TRUE(PressAndAwait(run, {"Down", "Down", "Down", "Return"}, "options opened")) << Log();
  ASSERT_TRUE(
      PressAndAwait(run, {"Tab", "Tab", "Down", "Return", "Tab", "Tab", "Right", "Right", "Escape"},
                    "options closed"))
      << Log();
  const std::string saved = ReadTextFile(User() + "/settings.txt");
  EXPECT_NE(saved.find("\nmute=1\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\nrun_ahead=2\n"), std::string::npos) << saved;
  ASSERT_TRUE(Await(run, [&] { return LogHas("run-ahead 2 frames"); })) << Log();
  EXPECT_FALSE(LogHas("pause menu closed")) << Log();
  ASSERT_TRUE(PressAndAwait(run, {"Escape"}, "pause menu closed")) << Log();
  ASSERT_TRUE(CloseWindowNamed("Quorvex"));
  EXPECT_EQ(run.Wait(), 0);
}

}  // namespace
