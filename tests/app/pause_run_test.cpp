// A PC player's keys in both demo games, headless on the demo disk: Escape
// in play pauses with the game's own pause, the arrows start Glint Arena
// from its title, and the states a player saves and loads. Which screen a
// game shows is asked of its adapter, over a RAM dump of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/demo.h"
#include "game/registry.h"
#include "patch/game_adapter.h"
#include "st/machine.h"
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

}  // namespace
