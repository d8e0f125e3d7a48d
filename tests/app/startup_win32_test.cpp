// Start-up on Windows with folder and file names beyond plain ASCII: the
// command line reaches the program in UTF-8 (SDL2main and the manifest's
// code page), and the user folder and the disk are found and written by
// those names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/paths.h"
#include "tests/support/files.h"
#include "tests/support/run_process.h"

namespace fs = std::filesystem;

namespace {

TEST(StartupWindows, UserFolderAndDiskWithBlanksAndNonAsciiNames) {
  TempFolder folder;
  const fs::path games = folder.path / fs::path(u8"Spiele für Ärger");
  const fs::path user = folder.path / fs::path(u8"Спасённые игры ✓");
  fs::create_directories(games);
  const fs::path disk = games / fs::path(u8"Quorvex Диск.msa");
  fs::copy_file(QV_STANDIN_DISK, disk);
  ProcessSetup setup;
  setup.set_environment = {{"SDL_AUDIODRIVER", "dummy"}};
  const ProcessResult run =
      RunProcess({QUORVEX_PATH, "--headless", "--frames=20", "--disk=" + base::PathText(disk),
                  "--userdata=" + base::PathText(user)},
                 setup);
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exit_code, 0) << run.output;
  // The log names the disk as given, in UTF-8, and lands in the user folder.
  EXPECT_NE(run.output.find("disk " + base::PathText(disk) + ": 2 files\n"), std::string::npos)
      << run.output;
  const std::vector<uint8_t> bytes = ReadFile(user / "quorvex.log");
  const std::string log(bytes.begin(), bytes.end());
  EXPECT_NE(log.find("QVRX1MEG.PRG ended after 20 frames\n"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(user / "settings.txt"));
}

}  // namespace
