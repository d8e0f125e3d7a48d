// One program per user folder, through the real executable: a second one
// on the same folder says so on standard error and ends with code 1,
// leaving the first's log alone; once the first was killed, the next start
// runs.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/run_process.h"
#include "tests/support/window_driver.h"

namespace {

TEST(OneInstance, ASecondProgramOnTheFolderEndsAndTheFirstGoesOn) {
  TempFolder folder;
  const std::string user = folder / "user";
  ProcessSetup setup;
  setup.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY"};
  setup.set_environment = {{"SDL_AUDIODRIVER", "dummy"}};
  const std::vector<std::string> first_command = {QUORVEX_PATH, "--headless",
                                                  "--disk=" + std::string(QV_STANDIN_DISK),
                                                  "--userdata=" + user};
  Background first(first_command, setup, folder / "first.txt");
  const std::string log_path = user + "/quorvex.log";
  ASSERT_TRUE(Await(first, [&] {
    return ReadTextFile(log_path).find("\nstarting QVRX1MEG.PRG") != std::string::npos;
  })) << ReadTextFile(folder / "first.txt");
  const std::string log_before = ReadTextFile(log_path);

  ProcessSetup second_setup = setup;
  second_setup.separate_error = true;
  std::vector<std::string> second_command = first_command;
  second_command.push_back("--frames=10");
  const ProcessResult second = RunProcess(second_command, second_setup);
  ASSERT_TRUE(second.exited);
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_EQ(second.error, "Quorvex PC is running already with the user folder " + user +
                              "; this one ends.\n");
  // The first's log has nothing of the second's: it goes on from where it was.
  const std::string log_after = ReadTextFile(log_path);
  EXPECT_EQ(log_after.substr(0, log_before.size()), log_before);
  EXPECT_EQ(log_after.find("ended after 10 frames"), std::string::npos);
  EXPECT_TRUE(first.Running());

  // Killed, the first leaves its lock file behind, and no lock.
  EXPECT_EQ(first.Stop(SIGKILL), -1);
  const ProcessResult third = RunProcess(second_command, second_setup);
  ASSERT_TRUE(third.exited);
  EXPECT_EQ(third.exit_code, 0) << third.error;
  EXPECT_NE(ReadTextFile(log_path).find("QVRX1MEG.PRG ended after 10 frames"), std::string::npos);
}

}  // namespace
