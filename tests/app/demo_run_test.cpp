// Whole runs of the real program on its demo disk (demo/quorvex-demo.msa
// beside the executable): --demo plays the main demo headless, or the named
// program; without --demo a windowless run that finds no game disk still
// refuses, demo disk or not; --demo without a demo disk refuses with its
// path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/demo.h"
#include "tests/app/not_found_text.h"
#include "tests/support/files.h"
#include "tests/support/platform.h"
#include "tests/support/run_process.h"

namespace {

namespace fs = std::filesystem;

class DemoRun : public ::testing::Test {
 protected:
  ProcessResult Run(const std::string& program, std::vector<std::string> args,
                    bool with_display = false,
                    std::vector<std::pair<std::string, std::string>> environment = {}) {
    std::vector<std::string> command{program, "--userdata=" + folder / "user",
                                     "--log=" + folder / "run.log"};
    for (const std::string& arg : args) command.push_back(arg);
    ProcessSetup setup;
    if (!with_display) {
      setup.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY"};
      setup.set_environment = {{"SDL_AUDIODRIVER", "dummy"}};
    }
    for (auto& variable : environment) setup.set_environment.push_back(std::move(variable));
    return RunProcess(command, setup);
  }
  std::string Log() const { return ReadTextFile(folder / "run.log"); }
  // The program in a folder of its own, with or without the demo disk in
  // its place beside it.
  std::string PlaceProgram(bool with_demo_disk) {
    fs::path home = folder.path / "install";
    fs::create_directories(home);
    std::error_code error;
    fs::create_hard_link(QUORVEX_PATH, home / "quorvex", error);
    if (error) fs::copy_file(QUORVEX_PATH, home / "quorvex");
    if (with_demo_disk) {
      fs::create_directories(home / "demo");
      fs::copy_file(app::DemoDiskPath(QUORVEX_BINARY_DIR), app::DemoDiskPath(home));
    }
    return (home / "quorvex").string();
  }

  TempFolder folder;
};

TEST_F(DemoRun, HeadlessPlaysTheMainDemo) {
  // The arena game's state word at $0630C2 (watched as two words) shows its
  // title by frame 60.
  ProcessResult run =
      Run(QUORVEX_PATH, {"--demo", "--headless", "--frames=61", "--watch=52FC2,52FC4"});
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::string log = Log();
  const std::string disk = NativePath(app::DemoDiskPath(QUORVEX_BINARY_DIR));
  EXPECT_NE(log.find("playing the demo disk\n"), std::string::npos) << log;
  EXPECT_NE(log.find("disk " + disk + ": 2 files\n"), std::string::npos) << log;
  EXPECT_NE(log.find("starting QVRX1MEG.PRG: "), std::string::npos) << log;
  EXPECT_NE(log.find("frame 60: 52FC2=1 52FC4=22044\n"), std::string::npos) << log;
  EXPECT_NE(log.find("QVRX1MEG.PRG ended after 61 frames\n"), std::string::npos) << log;
}

TEST_F(DemoRun, ProgramNamesTheOtherDemo) {
  ProcessResult run =
      Run(QUORVEX_PATH, {"--demo", "--headless", "--frames=20", "--program=velkspar.prg"});
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::string log = Log();
  EXPECT_NE(log.find("starting VELKSPAR.PRG: "), std::string::npos) << log;
  EXPECT_EQ(log.find("starting QVRX1MEG.PRG"), std::string::npos) << log;
}

TEST_F(DemoRun, WithoutDemoAMissingGameDiskStillRefuses) {
  // Windowless, and windowed without a display to show the box on: the
  // demo disk beside the program changes nothing unless someone chose it.
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"headless", {"--headless", "--frames=5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A Windows program always has a desktop to show its box on (and
    // waits there for a click).
    if (kWindowsBuild && c.args[0] == "--window") continue;
    TempFolder fresh;
    folder.path.swap(fresh.path);
    ProcessResult run = Run(PlaceProgram(true), c.args);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_EQ(Log(), kNotFound + "\n");
    folder.path.swap(fresh.path);
  }
}

// Windowed, where no box can be shown: the text goes to the log (and
// standard error) and the launcher opens on the demo disk, saying it there.
TEST_F(DemoRun, WithoutABoxAWindowedRunOpensTheDemoLauncher) {
  // With no X display SDL draws through EGL, and Mesa's EGL unloads its
  // driver when the program ends: what that driver kept until then is
  // reported by the leak checker of a sanitizer build from a module no
  // longer mapped, which no suppression can name. This one run goes without
  // the leak check; the same launcher runs with it under X11 in the window
  // tests.
  if (kWindowsBuild) {
    GTEST_SKIP() << "a Windows program always has a desktop for its box (and waits there for a "
                    "click)";
  }
  ProcessResult run = Run(PlaceProgram(true), {"--window", "--lframes=5"}, false,
                          {{"ASAN_OPTIONS", "detect_leaks=0"}});
  ASSERT_TRUE(run.exited) << run.output;
  const std::string log = Log();
  EXPECT_EQ(log.rfind(kNotFound + "\n", 0), 0u) << log;
  EXPECT_NE(run.output.find(kNotFound), std::string::npos) << run.output;
  EXPECT_NE(log.find("playing the demo disk\n"), std::string::npos) << log;
  EXPECT_EQ(run.exit_code, 0) << log;
}

TEST_F(DemoRun, DemoWithoutItsDiskRefuses) {
  std::string program = PlaceProgram(false);
  ProcessResult run = Run(program, {"--demo", "--headless"});
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_EQ(
      Log(),
      app::DemoDiskMissingText(app::DemoDiskPath(fs::path(program).parent_path()).string()) + "\n");
}

TEST_F(DemoRun, TheDemoIsPlayedEvenWhereAGameDiskLies) {
  // --demo asks for the demo: a game disk in game/ is not searched for.
  std::string program = PlaceProgram(true);
  fs::path home = fs::path(program).parent_path();
  fs::create_directories(home / "game");
  fs::copy_file(app::DemoDiskPath(QUORVEX_BINARY_DIR), home / "game" / "mine.msa");
  ProcessResult run = Run(program, {"--demo", "--headless", "--frames=2"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(Log().find("disk " + app::DemoDiskPath(home).string() + ": 2 files\n"),
            std::string::npos)
      << Log();
  run = Run(program, {"--headless", "--frames=2"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(Log().find("disk " + (home / "game" / "mine.msa").string() + ": 2 files\n"),
            std::string::npos)
      << Log();
  EXPECT_EQ(Log().find("playing the demo disk"), std::string::npos) << Log();
}

}  // namespace
