// Replays of whole runs on the demo disk: a session recorded with the
// automation's presses plays back with no automation to the same RAM; one
// from a loaded state too; a machine that parts from the replay is found
// at the check where it parts; a replay of another program or a file that
// is no replay is refused with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run_process.h"

namespace {

namespace fs = std::filesystem;

class ReplayRun : public ::testing::Test {
 protected:
  // A headless run of the demo disk's `program`; its log, by name.
  ProcessResult Run(const std::string& program, const std::string& log,
                    std::vector<std::string> args) {
    std::vector<std::string> command{QUORVEX_PATH,
                                     "--demo",
                                     "--headless",
                                     "--program=" + program,
                                     "--userdata=" + (folder / "user"),
                                     "--log=" + (folder / log)};
    for (const std::string& arg : args) command.push_back(arg);
    ProcessSetup setup;
    setup.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY"};
    setup.set_environment = {{"SDL_AUDIODRIVER", "dummy"}};
    return RunProcess(command, setup);
  }
  std::string Log(const std::string& name) const { return ReadTextFile(folder / name); }
  std::string Path(const std::string& name) const { return folder / name; }

  TempFolder folder;
};

// Presses that change each demo game's course: leaving the title, moving
// and firing.
const std::vector<std::string> kPresses = {"--press=100:Return",  "--press=150:Space:5",
                                           "--press=200:Left:30", "--press=300:Space:5",
                                           "--press=400:Up:40",   "--press=700:Right:25"};

class EachDemoGame : public ReplayRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachDemoGame, RecordedSessionReplaysToTheSameRam) {
  const std::string program = GetParam();
  std::vector<std::string> record = kPresses;
  record.insert(record.end(),
                {"--frames=1200", "--record=" + Path("run.qvr"), "--dump=1199:" + Path("run.ram")});
  ProcessResult recorded = Run(program, "record.log", record);
  ASSERT_TRUE(recorded.exited && recorded.exit_code == 0) << recorded.output;
  EXPECT_NE(Log("record.log").find("replay saved " + Path("run.qvr") + ": 1200 frames\n"),
            std::string::npos)
      << Log("record.log");

  // The same frames without the presses end elsewhere: the presses count.
  ProcessResult plain =
      Run(program, "plain.log", {"--frames=1200", "--dump=1199:" + Path("plain.ram")});
  ASSERT_TRUE(plain.exited && plain.exit_code == 0) << plain.output;
  EXPECT_NE(ReadFile(Path("plain.ram")), ReadFile(Path("run.ram")));

  // Played back with no automation: the replay's records alone.
  ProcessResult played =
      Run(program, "play.log",
          {"--frames=1200", "--replay=" + Path("run.qvr"), "--dump=1199:" + Path("play.ram")});
  ASSERT_TRUE(played.exited) << played.output;
  EXPECT_EQ(played.exit_code, 0) << Log("play.log");
  EXPECT_NE(Log("play.log").find("replay verified: 1200 frames\n"), std::string::npos)
      << Log("play.log");
  EXPECT_EQ(ReadFile(Path("play.ram")), ReadFile(Path("run.ram")));

  // Presses given with a replay are ignored while it plays.
  std::vector<std::string> with_presses = {"--frames=1200", "--replay=" + Path("run.qvr"),
                                           "--press=500:Down:50"};
  ProcessResult ignored = Run(program, "ignored.log", with_presses);
  EXPECT_EQ(ignored.exit_code, 0) << Log("ignored.log");
  EXPECT_NE(Log("ignored.log").find("replay verified: 1200 frames\n"), std::string::npos);

  // A word changed in RAM parts the machine from the replay; the next
  // check finds it.
  ProcessResult poked =
      Run(program, "poked.log",
          {"--frames=1200", "--replay=" + Path("run.qvr"), "--poke=520:100:1234"});
  ASSERT_TRUE(poked.exited) << poked.output;
  EXPECT_EQ(poked.exit_code, 2);
  EXPECT_NE(Log("poked.log").find("replay diverged at frame 550\n"), std::string::npos)
      << Log("poked.log");
  EXPECT_EQ(Log("poked.log").find("replay verified"), std::string::npos);
}

// Num Lock starts a recording in the middle of play, a key held across
// the start: the game goes on undisturbed (the RAM of a run without the
// recording), and the recording, which starts from a state of that
// moment, plays back to the same RAM at every check and near its end.
TEST_P(EachDemoGame, ARecordingStartedInPlayReplaysExactly) {
  const std::string program = GetParam();
  std::vector<std::string> plain = kPresses;
  plain.insert(plain.end(), {"--frames=900", "--press=420:Down:60"});
  std::vector<std::string> record = plain;
  plain.push_back("--dump=880:" + Path("plain.ram"));
  record.insert(record.end(), {"--press=430:Numlock:1", "--press=890:Numlock:1",
                               "--dump=880:" + Path("rec.ram")});
  ProcessResult recorded = Run(program, "record.log", record);
  ASSERT_TRUE(recorded.exited && recorded.exit_code == 0) << Log("record.log");
  std::smatch saved;
  const std::string log = Log("record.log");
  ASSERT_TRUE(std::regex_search(log, saved, std::regex("replay saved (.*\\.qvr): 460 frames\n")))
      << log;
  ProcessResult alone = Run(program, "plain.log", plain);
  ASSERT_TRUE(alone.exited && alone.exit_code == 0) << Log("plain.log");
  EXPECT_EQ(ReadFile(Path("rec.ram")), ReadFile(Path("plain.ram")));

  ProcessResult played =
      Run(program, "play.log", {"--replay=" + saved[1].str(), "--dump=880:" + Path("play.ram")});
  ASSERT_TRUE(played.exited) << played.output;
  EXPECT_EQ(played.exit_code, 0) << Log("play.log");
  EXPECT_NE(Log("play.log").find("replay verified: 460 frames\n"), std::string::npos)
      << Log("play.log");
  EXPECT_EQ(ReadFile(Path("play.ram")), ReadFile(Path("plain.ram")));
}

INSTANTIATE_TEST_SUITE_P(Demo, EachDemoGame, ::testing::Values("QVRX1MEG.PRG", "VELKSPAR.PRG"));

TEST_F(ReplayRun, RecordingFromALoadedStateStartsThere) {
  ProcessResult saved =
      Run("QVRX1MEG.PRG", "save.log",
          {"--frames=301", "--press=100:Return", "--save-state=300:" + Path("s.qvs")});
  ASSERT_TRUE(saved.exited && saved.exit_code == 0) << saved.output;
  std::vector<std::string> record = {
      "--frames=700",        "--load-state=" + Path("s.qvs"), "--record=" + Path("s.qvr"),
      "--press=400:Left:30", "--press=500:Space:5",           "--dump=699:" + Path("rec.ram")};
  ProcessResult recorded = Run("QVRX1MEG.PRG", "record.log", record);
  ASSERT_TRUE(recorded.exited && recorded.exit_code == 0) << recorded.output;
  EXPECT_NE(Log("record.log").find(": 400 frames\n"), std::string::npos) << Log("record.log");
  // The state file is gone: the replay carries its start.
  fs::remove(Path("s.qvs"));
  ProcessResult played =
      Run("QVRX1MEG.PRG", "play.log",
          {"--frames=700", "--replay=" + Path("s.qvr"), "--dump=699:" + Path("play.ram")});
  EXPECT_EQ(played.exit_code, 0) << Log("play.log");
  EXPECT_NE(Log("play.log").find("replay verified: 400 frames\n"), std::string::npos)
      << Log("play.log");
  EXPECT_EQ(ReadFile(Path("play.ram")), ReadFile(Path("rec.ram")));
}

// A rewind far back restores a moment kept a few frames before the frame
// it goes to and runs the recorded frames from there again: the machine is
// then the plain run's at that frame, and play goes on as the plain run's.
// A replay brings the saved files its recording found: made in a fresh
// user folder, it plays back the same after a high-score table the game
// would read has appeared there.
TEST_F(ReplayRun, PlaybackFindsTheSavedFilesOfItsRecording) {
  std::vector<std::string> record = kPresses;
  record.insert(record.end(), {"--frames=600", "--record=" + Path("fresh.qvr")});
  ProcessResult recorded = Run("QVRX1MEG.PRG", "record.log", record);
  ASSERT_TRUE(recorded.exited && recorded.exit_code == 0) << Log("record.log");
  // Glint Arena's table: "GLNT", then five scores (falling) and waves.
  std::vector<uint8_t> table = {'G', 'L', 'N', 'T'};
  for (uint8_t i = 0; i < 5; ++i) table.insert(table.end(), {0, 1, static_cast<uint8_t>(9 - i), 0, 0, 9});
  WriteFile(Path("user/ARENA.HI"), table);
  ProcessResult played =
      Run("QVRX1MEG.PRG", "play.log", {"--frames=600", "--replay=" + Path("fresh.qvr")});
  ASSERT_TRUE(played.exited) << played.output;
  EXPECT_EQ(played.exit_code, 0) << Log("play.log");
  EXPECT_NE(Log("play.log").find("replay verified: 600 frames\n"), std::string::npos)
      << Log("play.log");
  EXPECT_EQ(Log("play.log").find("using saved"), std::string::npos) << Log("play.log");
}

// "Record replay" in the pause menu records from the paused game into the
// user folder; Num Lock stops it; the recording plays back.
TEST_F(ReplayRun, ThePauseMenuStartsARecording) {
  ProcessResult recorded =
      Run("QVRX1MEG.PRG", "record.log",
          {"--press=120:Return", "--press=150:Pause:1", "--press=152:Down:1", "--press=154:Down:1",
           "--press=156:Down:1", "--press=158:Down:1", "--press=160:Return:1",
           "--press=200:Left:30", "--press=300:Numlock:1", "--frames=320"});
  ASSERT_TRUE(recorded.exited && recorded.exit_code == 0) << Log("record.log");
  std::smatch saved;
  const std::string log = Log("record.log");
  ASSERT_TRUE(std::regex_search(log, saved,
                                // The platform's separator: "/" or "\\".
                                std::regex("replay saved (.*[/\\\\]replays[/\\\\]QVRX1MEG[/\\\\]"
                                           "[0-9]{8}-[0-9]{6}\\.qvr): ([0-9]+) frames\n")))
      << log;
  EXPECT_NE(log.find("pause menu closed"), std::string::npos) << log;
  ProcessResult played = Run("QVRX1MEG.PRG", "play.log", {"--replay=" + saved[1].str()});
  ASSERT_TRUE(played.exited) << played.output;
  EXPECT_EQ(played.exit_code, 0) << Log("play.log");
  EXPECT_NE(Log("play.log").find("replay verified: " + saved[2].str() + " frames\n"),
            std::string::npos)
      << Log("play.log");
}

TEST_F(ReplayRun, RewindReRunEqualsThePlainRun) {
  std::vector<std::string> plain = kPresses;
  plain.insert(plain.end(), {"--frames=1501", "--dump=761:" + Path("plain761.ram"),
                             "--dump=1500:" + Path("plain1500.ram")});
  ProcessResult first = Run("QVRX1MEG.PRG", "plain.log", plain);
  ASSERT_TRUE(first.exited && first.exit_code == 0) << first.output;
  // 2,500 frames back from frame 3,261: to frame 761, between two kept
  // moments and after the last press (what the automation holds is not
  // part of a moment). The dumps at 761 and 1500 are written again after
  // the rewind;
  // frame numbers move back with a rewind, so the run ends at 3,300 twice over.
  std::vector<std::string> rewound = kPresses;
  rewound.insert(rewound.end(),
                 {"--frames=3300", "--rewind=3261:2500", "--dump=761:" + Path("rew761.ram"),
                  "--dump=1500:" + Path("rew1500.ram")});
  ProcessResult second = Run("QVRX1MEG.PRG", "rewind.log", rewound);
  ASSERT_TRUE(second.exited && second.exit_code == 0) << second.output;
  EXPECT_NE(Log("rewind.log").find("rewound 2500 frames to frame 761\n"), std::string::npos)
      << Log("rewind.log");
  EXPECT_EQ(ReadFile(Path("rew761.ram")), ReadFile(Path("plain761.ram")));
  EXPECT_EQ(ReadFile(Path("rew1500.ram")), ReadFile(Path("plain1500.ram")));
}

TEST_F(ReplayRun, RefusedWithItsReason) {
  ProcessResult recorded =
      Run("VELKSPAR.PRG", "record.log", {"--frames=60", "--record=" + Path("v.qvr")});
  ASSERT_TRUE(recorded.exited && recorded.exit_code == 0) << recorded.output;
  fs::create_directories(Path("folder.qvr"));
  WriteTextFile(Path("text.qvr"), "not a replay at all, just text\n");
  std::vector<uint8_t> cut = ReadFile(Path("v.qvr"));
  cut.resize(cut.size() - 5);
  WriteFile(Path("cut.qvr"), cut);
  struct Case {
    std::string program;
    std::string file;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"QVRX1MEG.PRG", "v.qvr", "made for VELKSPAR.PRG"},
      {"VELKSPAR.PRG", "text.qvr", "not a replay"},
      {"VELKSPAR.PRG", "cut.qvr", "damaged or cut short (checksum)"},
      {"VELKSPAR.PRG", "missing.qvr", ""},
      {"VELKSPAR.PRG", "folder.qvr", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ProcessResult run = Run(c.program, "refused.log", {"--frames=60", "--replay=" + Path(c.file)});
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.exit_code, 2);
    const std::string line = "replay refused " + Path(c.file) + ": " + c.reason;
    EXPECT_NE(Log("refused.log").find(line), std::string::npos) << Log("refused.log");
    EXPECT_EQ(Log("refused.log").find("ended after"), std::string::npos);
  }
}

}  // namespace
