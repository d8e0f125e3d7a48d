// Replays as a player makes them, in the real program's window: Num Lock
// starts recording into the user folder and stops it again, the recording
// (from a state of the moment it started) verifies headless, and played back
// in a window a key press takes the game over from the replay.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <utility>

#include "tests/support/files.h"
#include "tests/support/run_process.h"
#include "tests/support/window_driver.h"

namespace {

// A windowed run's environment: no sound device, the default presenter.
ProcessSetup WindowSetup() {
  ProcessSetup setup;
  setup.set_environment = {{"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  setup.unset_environment = {"QUORVEX_RENDERER"};
  return setup;
}

// Once the game plays, Num Lock starts a recording into `user`'s folder.
void StartRecording(Background& run, const std::string& user,
                    const std::function<std::string()>& log) {
  ASSERT_TRUE(Await(run, [&] { return log().find("cpu speed during play") != std::string::npos; }))
      << log();
  ASSERT_TRUE(PressKey("Num_Lock"));
  ASSERT_TRUE(Await(run, [&] { return log().find("recording " + user) != std::string::npos; }))
      << log();
}

// The recording played out headless, logged into `log_path`.
ProcessResult CheckHeadless(const std::string& user, const std::string& log_path,
                            const std::string& replay, const ProcessSetup& setup) {
  return RunProcess(
      {QV_QUORVEX, "--headless", "--program=QVRX1MEG.PRG", std::string("--disk=") + QV_SESSION_DISK,
       "--userdata=" + user, "--log=" + log_path, "--replay=" + replay},
      setup);
}

TEST(ReplayWindow, NumLockRecordsAndAKeyTakesOverAPlayback) {
  TempFolder folder;
  const std::string user = folder / "user";
  std::filesystem::create_directories(user);
  const std::string log_path = user + "/quorvex.log";
  const ProcessSetup setup = WindowSetup();
  auto log = [&] { return ReadTextFile(log_path); };
  std::string replay;
  {
    Background run({QV_QUORVEX, "--window", "--program=QVRX1MEG.PRG",
                    std::string("--disk=") + QV_SESSION_DISK, "--userdata=" + user},
                   setup, folder / "record.txt");
    ASSERT_NO_FATAL_FAILURE(StartRecording(run, user, log));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(PressKey("Num_Lock"));
    std::smatch saved;
    ASSERT_TRUE(Await(run, [&] {
      const std::string text = log();
      std::regex line("replay saved (" + user +
                      "/replays/QVRX1MEG/[0-9]{8}-[0-9]{6}\\.qvr): ([0-9]+) frames\n");
      if (!std::regex_search(text, saved, line)) return false;
      replay = saved[1];
      return true;
    })) << log();
    ASSERT_TRUE(CloseWindowNamed("Quorvex"));
    EXPECT_EQ(run.Wait(), 0);
  }
  ASSERT_TRUE(std::filesystem::is_regular_file(replay)) << replay;

  // Headless, the recording plays out and matches at every check.
  const ProcessResult check = CheckHeadless(user, folder / "check.log", replay, setup);
  const std::string check_log = ReadTextFile(folder / "check.log");
  ASSERT_TRUE(check.exited) << check.output;
  EXPECT_EQ(check.exit_code, 0) << check_log;
  EXPECT_TRUE(std::regex_search(check_log, std::regex("replay verified: [1-9][0-9]+ frames\n")))
      << check_log;

  // In a window a key press ends the playback: the player has the game.
  {
    Background run(
        {QV_QUORVEX, "--window", "--program=QVRX1MEG.PRG", std::string("--disk=") + QV_SESSION_DISK,
         "--userdata=" + user, "--replay=" + replay},
        setup, folder / "play.txt");
    ASSERT_TRUE(Await(run, [&] { return log().find("replaying " + replay) != std::string::npos; }))
        << log();
    ASSERT_TRUE(PressKey("x"));
    ASSERT_TRUE(Await(run, [&] {
      const std::string text = log();
      return text.find(": the player took over\n") != std::string::npos ||
             text.find(": played out\n") != std::string::npos;
    })) << log();
    ASSERT_TRUE(CloseWindowNamed("Quorvex"));
    EXPECT_EQ(run.Wait(), 0);
  }
  EXPECT_NE(log().find(": the player took over\n"), std::string::npos) << log();
}

}  // namespace

namespace {

// The launcher lists the main game's recordings in the user folder, newest
// first: d-pad down opens the list, down again moves to the older one, A
// watches it.
TEST(ReplayWindow, TheLauncherListsRecordingsAndPlaysTheChosenOne) {
  TempFolder folder;
  const std::string user = folder / "user";
  const std::string replays = user + "/replays/QVRX1MEG";
  std::filesystem::create_directories(replays);
  const std::string log_path = user + "/quorvex.log";
  ProcessSetup setup;
  setup.set_environment = {{"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  setup.unset_environment = {"QUORVEX_RENDERER"};
  const std::string older = replays + "/20270101-120000.qvr";
  const std::string newer = replays + "/20270102-090000.qvr";
  for (const auto& [path, frames] : {std::pair{older, "60"}, std::pair{newer, "80"}}) {
    const ProcessResult recorded = RunProcess(
        {QV_QUORVEX, "--headless", "--program=QVRX1MEG.PRG",
         std::string("--disk=") + QV_SESSION_DISK, "--userdata=" + (folder / "recording"),
         std::string("--frames=") + frames, "--record=" + path},
        setup);
    ASSERT_TRUE(recorded.exited && recorded.exit_code == 0) << recorded.output;
  }
  const ProcessResult watched = RunProcess(
      {QV_QUORVEX, "--window", std::string("--disk=") + QV_SESSION_DISK, "--userdata=" + user,
       "--lpress=5:dpdown", "--lpress=7:dpdown", "--lpress=9:a", "--frames=20"},
      setup);
  const std::string log = ReadTextFile(log_path);
  ASSERT_TRUE(watched.exited && watched.exit_code == 0) << watched.output << log;
  EXPECT_NE(log.find("replaying " + older + ": 60 frames\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("replaying " + newer), std::string::npos) << log;
}

}  // namespace

namespace {

// A setting the recording depends on changed in the settings file while it
// records (analog aim, followed within 50 frames): the recording ends there
// and is kept, and it verifies.
TEST(ReplayWindow, ASettingChangedWhileRecordingEndsTheRecording) {
  TempFolder folder;
  const std::string user = folder / "user";
  std::filesystem::create_directories(user);
  WriteTextFile(user + "/settings.txt", "analog_aim=0\n");
  const std::string log_path = user + "/quorvex.log";
  const ProcessSetup setup = WindowSetup();
  auto log = [&] { return ReadTextFile(log_path); };
  std::string replay;
  {
    Background run({QV_QUORVEX, "--window", "--program=QVRX1MEG.PRG",
                    std::string("--disk=") + QV_SESSION_DISK, "--userdata=" + user},
                   setup, folder / "record.txt");
    ASSERT_NO_FATAL_FAILURE(StartRecording(run, user, log));
    std::string settings = ReadTextFile(user + "/settings.txt");
    const size_t at = settings.find("analog_aim=0");
    ASSERT_NE(at, std::string::npos) << settings;
    settings.replace(at, 12, "analog_aim=1");
    WriteTextFile(user + "/settings.txt", settings);
    std::smatch saved;
    ASSERT_TRUE(Await(run, [&] {
      const std::string text = log();
      std::regex line("recording ended: a setting it depends on changed\nreplay saved (" + user +
                      "/replays/QVRX1MEG/[0-9]{8}-[0-9]{6}\\.qvr): [0-9]+ frames\n");
      if (!std::regex_search(text, saved, line)) return false;
      replay = saved[1];
      return true;
    })) << log();
    ASSERT_TRUE(CloseWindowNamed("Quorvex"));
    EXPECT_EQ(run.Wait(), 0);
  }
  const ProcessResult check = CheckHeadless(user, folder / "check.log", replay, setup);
  const std::string check_log = ReadTextFile(folder / "check.log");
  EXPECT_EQ(check.exit_code, 0) << check_log;
  EXPECT_TRUE(std::regex_search(check_log, std::regex("replay verified: [1-9][0-9]* frames\n")))
      << check_log;
}

}  // namespace
