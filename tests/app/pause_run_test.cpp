// A PC player's keys in both demo games, headless on the demo disk: Escape
// in play pauses with the game's own pause, the arrows start Glint Arena
// from its title, and the states a player saves and loads. Which screen a
// game shows is asked of its adapter, over a RAM dump of the run.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/demo.h"
#include "game/registry.h"
#include "patch/game_adapter.h"
#include "session/save_slots.h"
#include "st/machine.h"
#include "st/state_file.h"
#include "tests/support/files.h"
#include "tests/support/run_process.h"

namespace {

namespace fs = std::filesystem;

const char* const kGlint = "QVRX1MEG.PRG";
const char* const kSparks = "VELKSPAR.PRG";

class PauseRun : public ::testing::Test {
 protected:
  // A headless run of `program` on the demo disk; the RAM before frame
  // `dump_frame` lands in ram_.
  ProcessResult Run(const std::string& program, std::vector<std::string> args, int dump_frame) {
    std::vector<std::string> command{QUORVEX_PATH,
                                     "--headless",
                                     "--disk=" + app::DemoDiskPath(QUORVEX_BINARY_DIR).string(),
                                     "--program=" + program,
                                     "--userdata=" + User(),
                                     "--dump=" + std::to_string(dump_frame) + ":" + folder / "ram"};
    command.insert(command.end(), args.begin(), args.end());
    ProcessSetup setup;
    setup.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY"};
    setup.set_environment = {{"SDL_AUDIODRIVER", "dummy"}};
    ProcessResult run = RunProcess(command, setup);
    ram_ = ReadFile(folder / "ram");
    return run;
  }
  std::string User() const { return folder / "user"; }
  std::string States() const { return folder / "user/states/QVRX1MEG"; }
  std::string StateFile(const std::string& name) const {
    return (fs::path(States()) / name).string();
  }
  bool LogHas(const std::string& line) const {
    return Log().find(line + "\n") != std::string::npos;
  }
  // The Glint Arena presses that start a game at frame 70, then `more`.
  static std::vector<std::string> Playing(std::vector<std::string> more) {
    more.insert(more.begin(), "--press=70:space:3");
    return more;
  }
  std::string Log() const { return ReadTextFile(folder / "user/quorvex.log"); }
  // The screen the game's adapter reads in the dumped RAM.
  patch::Screen ScreenOf(const std::string& program) const {
    st::Machine m;
    std::copy_n(ram_.begin(), std::min(ram_.size(), st::Ram::size()), m.ram.begin());
    return game::SessionAdapter(program)->CurrentScreen(m);
  }

  TempFolder folder;
  std::vector<uint8_t> ram_;
};

// Escape in play pauses each game with its own pause key; a second Escape
// on the pause screen is the quit action, which the game's pause screen
// answers as before.
TEST_F(PauseRun, EscapeInPlayPausesBothDemoGames) {
  struct Case {
    const char* program;
    std::vector<std::string> start;  // presses that start a game
  };
  const Case cases[] = {
      {kGlint, {"--press=70:space:3"}},
      {kSparks, {"--press=20:mleft:2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    std::vector<std::string> playing = c.start;
    playing.push_back("--frames=121");
    ASSERT_EQ(Run(c.program, playing, 120).exit_code, 0) << Log();
    EXPECT_EQ(ScreenOf(c.program), patch::Screen::kInPlay);

    std::vector<std::string> paused = c.start;
    paused.push_back("--press=100:Escape:2");
    paused.push_back("--frames=121");
    ASSERT_EQ(Run(c.program, paused, 120).exit_code, 0) << Log();
    EXPECT_EQ(ScreenOf(c.program), patch::Screen::kPaused);
  }
}

// Glint Arena's title says "FIRE TO START" and "FIRE: ARROWS": an arrow
// held starts the game, as Space and Return do.
TEST_F(PauseRun, AnArrowStartsGlintArenaFromItsTitle) {
  for (const char* key : {"Up", "Left", "space", "return"}) {
    SCOPED_TRACE(key);
    ASSERT_EQ(Run(kGlint, {std::string("--press=70:") + key + ":3", "--frames=101"}, 100).exit_code,
              0)
        << Log();
    EXPECT_EQ(ScreenOf(kGlint), patch::Screen::kInPlay);
  }
  ASSERT_EQ(Run(kGlint, {"--frames=101"}, 100).exit_code, 0) << Log();
  EXPECT_EQ(ScreenOf(kGlint), patch::Screen::kTitle);
}

// The quick save (F12) writes slot 1, the quick-load key (Scroll Lock)
// loads it, and the same key again within 3 s undoes that load: the game
// then goes on exactly as if nothing had been loaded. The automation's
// frame numbers go back with the load, so the second press is the same
// step met again 70 frames later.
TEST_F(PauseRun, QuickSaveQuickLoadAndTheSameKeyAgainUndoes) {
  ASSERT_EQ(Run(kGlint, Playing({"--frames=261"}), 260).exit_code, 0) << Log();
  const std::vector<uint8_t> plain = ram_;
  ASSERT_EQ(
      Run(kGlint, Playing({"--press=130:F12:1", "--press=200:ScrollLock:1", "--frames=261"}), 260)
          .exit_code,
      0)
      << Log();
  EXPECT_TRUE(LogHas("state saved " + StateFile("quick.qvs"))) << Log();
  EXPECT_TRUE(LogHas("state loaded " + StateFile("quick.qvs"))) << Log();
  EXPECT_TRUE(LogHas("load undone")) << Log();
  EXPECT_TRUE(ram_ == plain) << "the undone load left the game changed";

  // The load came first, the undo after it, and the run went on to its
  // last frame.
  EXPECT_LT(Log().find("state loaded "), Log().find("load undone")) << Log();
  EXPECT_TRUE(LogHas("QVRX1MEG.PRG ended after 261 frames")) << Log();
}

// The menu driven by its actions: Pause opens it over the game, paused with
// the game's own pause; Down and Return choose "Save state" and slot 3; the
// slot carries its times and thumbnail; Escape resumes. A second run loads
// slot 3 from the menu on the title, and the game goes on in play.
TEST_F(PauseRun, TheMenuSavesIntoASlotAndLoadsIt) {
  const std::vector<std::string> save = {"--press=100:Pause:1",  "--press=110:Down:1",
                                         "--press=112:Return:1", "--press=114:Down:1",
                                         "--press=116:Down:1",   "--press=118:Return:1"};
  std::vector<std::string> paused = Playing(save);
  paused.push_back("--frames=121");
  ASSERT_EQ(Run(kGlint, paused, 120).exit_code, 0) << Log();
  EXPECT_EQ(ScreenOf(kGlint), patch::Screen::kPaused);
  EXPECT_TRUE(LogHas("pause menu opened")) << Log();
  const std::string slot3 = StateFile("slot-3.qvs");
  EXPECT_TRUE(LogHas("state saved " + slot3)) << Log();
  const session::SlotInfo info = session::ReadSlot(slot3);
  ASSERT_TRUE(info.used && info.has_meta);
  EXPECT_EQ(info.meta.thumbnail.size(), size_t{session::kThumbWidth * session::kThumbHeight});
  EXPECT_EQ(info.meta.play_ms, 119u * 20);  // the frame the state goes on from
  EXPECT_GT(info.meta.saved_at, 1600000000);
  // The picture of the game in play when the menu opened: not one colour.
  EXPECT_NE(
      std::count(info.meta.thumbnail.begin(), info.meta.thumbnail.end(), info.meta.thumbnail[0]),
      static_cast<long>(info.meta.thumbnail.size()));
  EXPECT_FALSE(session::ReadSlot(StateFile("slot-2.qvs")).used);

  std::vector<std::string> resumed = Playing(save);
  resumed.push_back("--press=122:Escape:1");
  resumed.push_back("--frames=141");
  ASSERT_EQ(Run(kGlint, resumed, 140).exit_code, 0) << Log();
  EXPECT_EQ(ScreenOf(kGlint), patch::Screen::kInPlay);
  EXPECT_TRUE(LogHas("pause menu closed")) << Log();

  // Loading from the title: the state's frames (119 on) follow.
  ASSERT_EQ(
      Run(kGlint,
          {"--press=80:Pause:1", "--press=82:Down:1", "--press=84:Down:1", "--press=86:Return:1",
           "--press=88:Down:1", "--press=90:Down:1", "--press=92:Return:1", "--frames=151"},
          150)
          .exit_code,
      0)
      << Log();
  EXPECT_TRUE(LogHas("state loaded " + slot3)) << Log();
  EXPECT_EQ(ScreenOf(kGlint), patch::Screen::kInPlay);
}

// "Undo load" in the menu goes back to the moment before the load: the
// title, where the second run loaded slot 2 from. An empty slot loads
// nothing. The automation's frame numbers follow the loads: the load at
// frame 93 goes on from 117, the undo at 149 back to 93; the presses of
// frames 140 to 148 are met again and undo the undo, back to 149.
TEST_F(PauseRun, TheMenuUndoesALoad) {
  std::vector<std::string> save =
      Playing({"--press=100:Pause:1", "--press=110:Down:1", "--press=112:Return:1",
               "--press=114:Down:1", "--press=116:Return:1", "--frames=121"});
  ASSERT_EQ(Run(kGlint, save, 120).exit_code, 0) << Log();
  ASSERT_TRUE(session::ReadSlot(StateFile("slot-2.qvs")).used) << Log();
  // On the title: Load state, slot 1 (empty: nothing), slot 2 loads; in
  // play at frame 140 the menu again, Undo load is its fourth line.
  ASSERT_EQ(
      Run(kGlint,
          {"--press=80:Pause:1", "--press=82:Down:1", "--press=84:Down:1", "--press=86:Return:1",
           "--press=88:Return:1", "--press=90:Down:1", "--press=92:Return:1", "--press=140:Pause:1",
           "--press=142:Down:1", "--press=144:Down:1", "--press=146:Down:1", "--press=148:Return:1",
           "--frames=161"},
          100)
          .exit_code,
      0)
      << Log();
  EXPECT_TRUE(LogHas("state loaded " + StateFile("slot-2.qvs"))) << Log();
  EXPECT_EQ(Log().find("state loaded " + StateFile("quick.qvs")), std::string::npos) << Log();
  EXPECT_TRUE(LogHas("load undone")) << Log();
  // Frame 100 was met once, after the undo: the title.
  EXPECT_EQ(ScreenOf(kGlint), patch::Screen::kTitle);
  EXPECT_TRUE(LogHas("QVRX1MEG.PRG ended after 161 frames")) << Log();
}

// "Quit to title" is the game's own quit from its pause screen, in both
// games; "Back to the disks" ends the session.
TEST_F(PauseRun, TheMenuQuitsToTheTitleAndBackToTheDisks) {
  struct Case {
    const char* program;
    std::vector<std::string> start;
  };
  const Case cases[] = {{kGlint, {"--press=70:space:3"}}, {kSparks, {"--press=20:mleft:2"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    std::vector<std::string> quit = c.start;
    for (const char* press : {"--press=100:Pause:1", "--press=104:Up:1", "--press=106:Up:1",
                              "--press=108:Return:1", "--frames=181"})
      quit.push_back(press);
    ASSERT_EQ(Run(c.program, quit, 180).exit_code, 0) << Log();
    EXPECT_EQ(ScreenOf(c.program), patch::Screen::kTitle);

    std::vector<std::string> disks = c.start;
    for (const char* press :
         {"--press=100:Pause:1", "--press=104:Up:1", "--press=108:Return:1", "--frames=181"})
      disks.push_back(press);
    ASSERT_EQ(Run(c.program, disks, 180).exit_code, 0) << Log();
    EXPECT_TRUE(LogHas("back to the disks")) << Log();
    EXPECT_TRUE(LogHas(std::string(c.program) + " ended after 109 frames")) << Log();
  }
}

// Print Screen writes the picture into screenshots/ as a PNG; without a
// window that is the machine's frame, the same as the --shot BMP of it.
TEST_F(PauseRun, PrintScreenSavesAPng) {
  ASSERT_EQ(Run(kGlint,
                Playing({"--press=100:PrintScreen:1", "--shot=101:" + folder / "shot.bmp",
                         "--frames=111"}),
                110)
                .exit_code,
            0)
      << Log();
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(folder / "user/screenshots"))
    shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].filename().string().rfind("QVRX1MEG-", 0), 0u) << shots[0];
  EXPECT_EQ(shots[0].extension(), ".png");
  EXPECT_TRUE(LogHas("screenshot saved " + shots[0].string())) << Log();
  const std::vector<uint8_t> png = ReadFile(shots[0]);
  ASSERT_GT(png.size(), 33u + 12u);
  EXPECT_TRUE(std::equal(png.begin(), png.begin() + 8,
                         std::vector<uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26, 10}.begin()));
  // IHDR: 320 x 200, 8-bit RGB; then one IDAT, whose rows (filter 0) hold
  // the BMP's pixels.
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(png[18] << 8 | png[19], 320);
  EXPECT_EQ(png[22] << 8 | png[23], 200);
  EXPECT_EQ(png[24], 8);
  EXPECT_EQ(png[25], 2);
  const size_t idat_size =
      static_cast<size_t>(png[33]) << 24 | png[34] << 16 | png[35] << 8 | png[36];
  ASSERT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
  ASSERT_LE(41 + idat_size, png.size());
  std::vector<uint8_t> rows(200 * (1 + 320 * 3));
  uLongf rows_size = rows.size();
  ASSERT_EQ(uncompress(rows.data(), &rows_size, png.data() + 41, idat_size), Z_OK);
  ASSERT_EQ(rows_size, rows.size());
  const std::vector<uint8_t> bmp = ReadFile(folder / "shot.bmp");
  ASSERT_EQ(bmp.size(), 54u + 320 * 200 * 3);
  for (int y = 0; y < 200; y += 7) {
    for (int x = 0; x < 320; x += 5) {
      const uint8_t* p = &rows[static_cast<size_t>(y) * (1 + 960) + 1 + 3 * x];
      const uint8_t* b = &bmp[54 + static_cast<size_t>(199 - y) * 960 + 3 * x];
      ASSERT_EQ(p[0], b[2]) << x << "," << y;
      ASSERT_EQ(p[1], b[1]) << x << "," << y;
      ASSERT_EQ(p[2], b[0]) << x << "," << y;
    }
  }
}

}  // namespace
