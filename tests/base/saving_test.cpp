// A process that saves a game file and the settings is killed with SIGKILL
// at many points while it writes; after every kill the previous copies (or
// newer, complete ones) must be there and readable.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// The version of an intact game file as save_writer writes it, or -1.
long GameFileVersion(const fs::path& path) {
  const std::vector<uint8_t> data = ReadFile(path);
  if (data.size() != 256 * 1024) return -1;
  const uint32_t version =
      uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
  for (size_t i = 4; i < data.size(); ++i) {
    if (data[i] != static_cast<uint8_t>(version * 31 + i)) return -1;
  }
  return version;
}

// The version of an intact settings file (all twenty slots equal), or -1.
long SettingsVersion(const fs::path& path) {
  std::ifstream in(path);
  std::string first_line;
  if (!std::getline(in, first_line) || first_line.rfind("# Quorvex PC settings", 0) != 0) return -1;
  settings::ClearSettings();
  settings::LoadSettings(path.string());
  const double version = settings::GetSetting("slot_00", -1);
  for (int slot = 1; slot < 20; ++slot) {
    char name[24];  // room for any int, which GCC cannot rule out at -O1
    std::snprintf(name, sizeof name, "slot_%02d", slot);
    if (settings::GetSetting(name, -1) != version) return -1;
  }
  settings::ClearSettings();
  return static_cast<long>(version);
}

pid_t StartWriter(const fs::path& folder) {
  pid_t pid = fork();
  if (pid == 0) {
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    freopen("/dev/null", "w", stderr);
    execl(SAVE_WRITER_PATH, SAVE_WRITER_PATH, folder.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

TEST(Saving, KilledWhileWritingLeavesAnIntactCopy) {
  const fs::path folder =
      fs::temp_directory_path() / ("quorvex-saving-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);

  // The first copies: one writer run that is allowed to finish a save.
  pid_t pid = StartWriter(folder);
  ASSERT_GT(pid, 0);
  while (SettingsVersion(folder / "settings.txt") < 1) usleep(1000);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);

  long game = GameFileVersion(folder / "HISCORE.DAT");
  long settings = SettingsVersion(folder / "settings.txt");
  ASSERT_GE(game, 1);
  ASSERT_GE(settings, 1);
  int leftovers = 0;
  constexpr int kKills = 40;
  for (int run = 0; run < kKills; ++run) {
    SCOPED_TRACE("kill " + std::to_string(run));
    pid = StartWriter(folder);
    ASSERT_GT(pid, 0);
    // Spread the kills over the writer's cycle: 0 to about 50 ms after start,
    // a different point each time (the delay only picks the point; nothing
    // here depends on how long anything takes).
    usleep(static_cast<useconds_t>(200 + (run * 2917) % 50000));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own";

    const long now_game = GameFileVersion(folder / "HISCORE.DAT");
    const long now_settings = SettingsVersion(folder / "settings.txt");
    EXPECT_GE(now_game, game) << "game file damaged or older";
    EXPECT_GE(now_settings, settings) << "settings damaged or older";
    if (now_game >= game) game = now_game;
    if (now_settings >= settings) settings = now_settings;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name != "HISCORE.DAT" && name != "settings.txt") {
        ++leftovers;
        fs::remove(entry.path());
      }
    }
  }
  // How many kills landed in the middle of a write (a temporary file left).
  RecordProperty("temporary_files_left", leftovers);
  std::printf("%d kills, %d left a temporary file, last versions %ld / %ld\n", kKills, leftovers,
              game, settings);
  fs::remove_all(folder);
}

}  // namespace
