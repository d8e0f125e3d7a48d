// Holding End in the window steps the game back in time at play speed, and
// play goes on from where it was let go exactly as it went the first time:
// the main test program counts its VBLs at $4FF00, and the count logged at
// a frame number before the rewind is the count logged at that frame number
// again after it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run_process.h"
#include "tests/support/window_driver.h"

namespace {

// Every watch line "frame N: 4FF00=V" in log order.
std::vector<std::pair<int, int>> WatchLines(const std::string& log) {
  std::vector<std::pair<int, int>> lines;
  const std::string start = "\nframe ";
  const std::string watch = ": 4FF00=";
  for (size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
    const size_t colon = log.find(watch, at);
    const size_t end = log.find('\n', at + 1);
    if (colon == std::string::npos || colon > end) continue;
    lines.emplace_back(std::atoi(log.c_str() + at + start.size()),
                       std::atoi(log.c_str() + colon + watch.size()));
  }
  return lines;
}

// Holds `key` in the program's window for `ms` milliseconds.
bool HoldKey(const std::string& key, int ms) {
  const std::string id = ProgramWindow();
  if (id.empty()) return false;
  ProcessResult down = RunProcess({"xdotool", "windowfocus", "--sync", id, "keydown", key});
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  ProcessResult up = RunProcess({"xdotool", "keyup", key});
  return down.exited && down.exit_code == 0 && up.exited && up.exit_code == 0;
}

TEST(WindowRewind, HoldingEndStepsBackAndPlayRepeatsExactly) {
  TempFolder folder;
  const std::string user = folder / "user";
  ProcessSetup setup;
  setup.set_environment = {{"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  Background run({QV_QUORVEX, "--window", "--aspect=square", "--program=QVRX1MEG.PRG",
                  std::string("--disk=") + QV_SESSION_DISK, "--userdata=" + user, "--frames=600",
                  "--watch=4FF00"},
                 setup, folder / "out.txt");
  const std::string log_path = user + "/quorvex.log";
  auto last_frame = [&] {
    std::vector<std::pair<int, int>> lines = WatchLines(ReadTextFile(log_path));
    return lines.empty() ? -1 : lines.back().first;
  };
  ASSERT_TRUE(Await(run, [&] { return last_frame() >= 150; })) << ReadTextFile(log_path);
  ASSERT_TRUE(HoldKey("End", 1000));
  ASSERT_TRUE(Await(run, [&] {
    return ReadTextFile(log_path).find("\nrewound ") != std::string::npos;
  })) << ReadTextFile(log_path);
  EXPECT_EQ(run.Wait(), 0) << ReadTextFile(folder / "out.txt");

  const std::string log = ReadTextFile(log_path);
  const size_t at = log.find("\nrewound ");
  int frames = 0;
  int to = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + at, "\nrewound %d frames to frame %d", &frames, &to), 2)
      << log;
  // Some frames back, from after frame 150 (where the hold began): how many
  // a second's hold reaches depends on how fast the machine draws (about
  // 50 here, fewer on a loaded one), which a test must not rely on.
  EXPECT_GE(frames, 2) << log;
  EXPECT_GE(to + frames, 150) << log;
  EXPECT_GE(to, 0) << log;
  // Every frame number logged twice shows the same count both times, and
  // some are: those between the rewind's target and where it began.
  std::map<int, int> first;
  int repeated = 0;
  for (const auto& [frame, value] : WatchLines(log)) {
    auto [it, fresh] = first.emplace(frame, value);
    if (fresh) continue;
    ++repeated;
    EXPECT_EQ(value, it->second) << "frame " << frame;
  }
  EXPECT_GE(repeated, frames / 10 - 1) << log;
  EXPECT_TRUE(log.find("QVRX1MEG.PRG ended after 600 frames") != std::string::npos) << log;
}

}  // namespace
