// Save states as a player makes them, in the real program's window: F12
// saves the game's state into the user folder, Scroll Lock loads it back, and
// closing the window during the game leaves a resume state; the launcher
// of the next start offers it, and RB starts the game from it (once).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/run_process.h"
#include "tests/support/window_driver.h"

namespace {

TEST(StateWindow, QuickSaveLoadAndContinueAfterClosingTheWindow) {
  TempFolder folder;
  const std::string user = folder / "user";
  std::filesystem::create_directories(user);
  const std::string log_path = user + "/quorvex.log";
  const std::string quick = user + "/states/QVRX1MEG/quick.qvs";
  const std::string resume = user + "/states/QVRX1MEG/resume.qvs";
  ProcessSetup setup;
  setup.set_environment = {{"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  setup.unset_environment = {"QUORVEX_RENDERER"};
  auto log_has = [&](const std::string& line) {
    return ReadTextFile(log_path).find(line + "\n") != std::string::npos;
  };
  {
    Background run({QV_QUORVEX, "--window", "--program=QVRX1MEG.PRG",
                    std::string("--disk=") + QV_SESSION_DISK, "--userdata=" + user},
                   setup, folder / "first.txt");
    ASSERT_TRUE(Await(run, [&] {
      return ReadTextFile(log_path).find("cpu speed during play") != std::string::npos;
    })) << ReadTextFile(log_path);
    ASSERT_TRUE(PressKey("F12"));
    ASSERT_TRUE(Await(run, [&] { return log_has("state saved " + quick); }))
        << ReadTextFile(log_path);
    EXPECT_TRUE(std::filesystem::is_regular_file(quick));
    ASSERT_TRUE(PressKey("Scroll_Lock"));
    ASSERT_TRUE(Await(run, [&] { return log_has("state loaded " + quick); }))
        << ReadTextFile(log_path);
    ASSERT_TRUE(CloseWindowNamed("Quorvex"));
    EXPECT_EQ(run.Wait(), 0);
  }
  const std::string first_log = ReadTextFile(log_path);
  EXPECT_NE(first_log.find("state saved " + resume + "\n"), std::string::npos) << first_log;
  ASSERT_TRUE(std::filesystem::is_regular_file(resume));

  // The launcher of the next start: RB on the first card continues.
  const ProcessResult second =
      RunProcess({QV_QUORVEX, "--window", std::string("--disk=") + QV_SESSION_DISK,
                  "--userdata=" + user, "--lpress=5:rightshoulder", "--frames=2"},
                 setup);
  const std::string second_log = ReadTextFile(log_path);
  ASSERT_TRUE(second.exited && second.exit_code == 0) << second.output << second_log;
  EXPECT_NE(second_log.find("state loaded " + resume + "\n"), std::string::npos) << second_log;
  EXPECT_FALSE(std::filesystem::exists(resume)) << "a continue is offered once";
}

}  // namespace
