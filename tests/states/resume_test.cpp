// A game run that writes a save state part-way, and a second run started
// from that state with the same automation: from the state on, the second
// run is the first one's continuation, so the RAM, the frame image and the
// sound at a later frame are the same, for both stand-in games and both
// demo games. A state of the other game, of another version of the game
// program, or a damaged one is refused with the file's name and the reason,
// and the run goes on from the start. States an earlier build wrote still
// load, and the same runs write them again byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/standin_run.h"
#include "tests/support/fifo.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using standin::Result;

const std::string kDemoDisk = QV_DEMO_DISK;

class SaveStates : public standin::Run {
 protected:
  // A fresh user folder, so nothing the last run saved is read.
  Result Fresh(const std::string& disk, const std::vector<std::string>& args) {
    fs::remove_all(dir_ / "user");
    fs::create_directories(dir_ / "user");
    return Start(disk, args);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
};

struct Game {
  const char* what;
  std::string disk;
  std::vector<std::string> args;  // program and automation
  int save_frame;                 // the state is written before this frame
  int end_frame;                  // RAM before it, picture and sound up to it
  // The state this run writes, as written by an earlier build and kept
  // under tests/states/fixtures: it must load, and the run must write it
  // again byte for byte. The files hold the XXH64 of the program they were
  // made with, so they go with the stand-in and demo programs as they are.
  const char* fixture;
};

std::vector<Game> Games() {
  return {
      // Twin-stick play with analog aim: shots are in flight along the
      // hooks' exact directions when the state is written.
      {"stand-in main game",
       QV_STANDIN_DISK,
       {"--poke=20:52FC4:1FDA", "--poke=20:8616:1", "--aim=analog", "--press=30:aim30:3",
        "--press=45:aim90:3"},
       33,
       90,
       "standin_main_33.qvs"},
      // Started by a click; the entry-lane hook is installed before the
      // state and must work after it.
      {"stand-in second game",
       QV_STANDIN_DISK,
       {"--program=VELKSPAR.PRG", "--press=10:mleft:1", "--press=60:gl0@1:10"},
       64,
       150,
       "standin_second_64.qvs"},
      {"Glint Arena",
       kDemoDisk,
       {"--demo", "--program=QVRX1MEG.PRG", "--press=60:j1fire:3", "--press=80:j1right:20",
        "--press=90:j0up:10"},
       95,
       160,
       "glint_arena_95.qvs"},
      {"Fading Sparks",
       kDemoDisk,
       {"--demo", "--program=VELKSPAR.PRG", "--press=20:mleft:2", "--press=60:mleft:2",
        "--press=70:mx 20:4", "--press=70:my -10:4", "--press=100:mleft:2",
        "--press=110:gl 180@1:26", "--press=136:gl 90@1:15", "--press=155:grt:2"},
       105,
       171,
       "fading_sparks_105.qvs"},
  };
}

TEST_F(SaveStates, ResumedRunContinuesThePlainRun) {
  for (const Game& g : Games()) {
    SCOPED_TRACE(g.what);
    const std::string state = Path("state.qvs");
    auto run = [&](const std::string& tag, std::vector<std::string> extra) {
      std::vector<std::string> args = g.args;
      args.push_back("--frames=" + std::to_string(g.end_frame));
      args.push_back("--dump=" + std::to_string(g.end_frame - 1) + ":" + Path(tag + ".ram"));
      args.push_back("--shot=" + std::to_string(g.end_frame) + ":" + Path(tag + ".bmp"));
      args.push_back("--wav=" + Path(tag + ".wav"));
      args.insert(args.end(), extra.begin(), extra.end());
      return Fresh(g.disk, args);
    };
    fs::remove(state);
    const Result plain =
        run("plain", {"--save-state=" + std::to_string(g.save_frame) + ":" + state});
    ASSERT_EQ(plain.exit_code, 0) << plain.log;
    ASSERT_TRUE(plain.Has("state saved " + state)) << plain.log;
    const Result resumed = run("resumed", {"--load-state=" + state});
    ASSERT_EQ(resumed.exit_code, 0) << resumed.log;
    ASSERT_TRUE(resumed.Has("state loaded " + state)) << resumed.log;

    const std::vector<uint8_t> plain_ram = ReadFile(dir_ / "plain.ram");
    ASSERT_EQ(plain_ram.size(), 1u << 20);
    EXPECT_TRUE(plain_ram == ReadFile(dir_ / "resumed.ram")) << "RAM";
    const std::vector<uint8_t> plain_shot = ReadFile(dir_ / "plain.bmp");
    ASSERT_FALSE(plain_shot.empty());
    EXPECT_TRUE(plain_shot == ReadFile(dir_ / "resumed.bmp")) << "frame image";
    // The resumed run's sound is the plain run's from the state on.
    const std::vector<uint8_t> plain_wav = ReadFile(dir_ / "plain.wav");
    const std::vector<uint8_t> resumed_wav = ReadFile(dir_ / "resumed.wav");
    ASSERT_GT(plain_wav.size(), 44u);
    // 16-bit samples, 960 a frame at 50 Hz.
    ASSERT_GT(resumed_wav.size(), 44u + 2 * 900u * static_cast<size_t>(g.end_frame - g.save_frame));
    const size_t samples = resumed_wav.size() - 44;
    ASSERT_LT(samples, plain_wav.size() - 44);
    EXPECT_TRUE(std::equal(resumed_wav.begin() + 44, resumed_wav.end(), plain_wav.end() - samples))
        << "sound";
  }
}

// The committed states: written by an earlier build from the same runs, so
// a change to how states are written or read shows here. The run from the
// committed state reaches the RAM of the plain run, and the plain run
// writes the committed bytes again.
TEST_F(SaveStates, CommittedStatesLoadAndAreWrittenAgain) {
  const fs::path fixtures = fs::path(QUORVEX_SOURCE_DIR) / "tests" / "states" / "fixtures";
  for (const Game& g : Games()) {
    SCOPED_TRACE(g.what);
    const fs::path committed = fixtures / g.fixture;
    const std::vector<uint8_t> committed_bytes = ReadFile(committed);
    ASSERT_FALSE(committed_bytes.empty()) << committed;
    auto run = [&](const std::string& tag, const std::string& extra) {
      std::vector<std::string> args = g.args;
      args.push_back("--frames=" + std::to_string(g.end_frame));
      args.push_back("--dump=" + std::to_string(g.end_frame - 1) + ":" + Path(tag + ".ram"));
      args.push_back(extra);
      return Fresh(g.disk, args);
    };
    const std::string written = Path("written.qvs");
    fs::remove(written);
    const Result plain = run("plain", "--save-state=" + std::to_string(g.save_frame) + ":" + written);
    ASSERT_EQ(plain.exit_code, 0) << plain.log;
    EXPECT_TRUE(ReadFile(written) == committed_bytes) << "the state written differs from " << committed;

    const Result resumed = run("resumed", "--load-state=" + committed.string());
    ASSERT_EQ(resumed.exit_code, 0) << resumed.log;
    ASSERT_TRUE(resumed.Has("state loaded " + committed.string())) << resumed.log;
    const std::vector<uint8_t> plain_ram = ReadFile(dir_ / "plain.ram");
    ASSERT_EQ(plain_ram.size(), 1u << 20);
    EXPECT_TRUE(plain_ram == ReadFile(dir_ / "resumed.ram")) << "RAM";
  }
}

TEST_F(SaveStates, ForeignAndDamagedStatesAreRefused) {
  const std::string main_state = Path("main.qvs");
  const std::string other_state = Path("other.qvs");
  ASSERT_TRUE(Fresh(QV_STANDIN_DISK, {"--frames=20", "--save-state=10:" + main_state})
                  .Has("state saved " + main_state));
  ASSERT_TRUE(Fresh(QV_STANDIN_OTHER_DISK, {"--frames=20", "--save-state=10:" + other_state})
                  .Has("state saved " + other_state));
  std::vector<uint8_t> bytes = ReadFile(main_state);
  ASSERT_GT(bytes.size(), 100u);
  const std::string cut = Path("cut.qvs");
  WriteTextFile(cut,
                std::string(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 3)));
  const std::string text = Path("notes.qvs");
  WriteTextFile(text, "not a state at all\n");
  const std::string fifo = Path("fifo.qvs");
  const bool made_fifo = MakeFifo(fifo);
  const std::string folder_state = Path("folder.qvs");
  fs::create_directories(folder_state);

  struct Case {
    const char* what;
    std::string disk;
    std::vector<std::string> args;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"the other game's",
       QV_STANDIN_DISK,
       {"--program=VELKSPAR.PRG", "--load-state=" + main_state},
       "state refused " + main_state + ": made for QVRX1MEG.PRG, not VELKSPAR.PRG"},
      {"another version's",
       QV_STANDIN_DISK,
       {"--load-state=" + other_state},
       "state refused " + other_state + ": made with another version of QVRX1MEG.PRG"},
      {"cut short",
       QV_STANDIN_DISK,
       {"--load-state=" + cut},
       "state refused " + cut + ": damaged (checksum mismatch)"},
      {"no state",
       QV_STANDIN_DISK,
       {"--load-state=" + text},
       "state refused " + text + ": not a save state"},
      {"missing",
       QV_STANDIN_DISK,
       {"--load-state=" + Path("none.qvs")},
       "state refused " + Path("none.qvs") + ": no such file"},
      {"a FIFO, which no one writes",
       QV_STANDIN_DISK,
       {"--load-state=" + fifo},
       "state refused " + fifo + ": not a regular file"},
      {"a folder",
       QV_STANDIN_DISK,
       {"--load-state=" + folder_state},
       "state refused " + folder_state + ": not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.args[0] == "--load-state=" + fifo && !made_fifo) continue;
    std::vector<std::string> args = c.args;
    args.push_back("--frames=15");
    const Result r = Fresh(c.disk, args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.Has(c.line)) << r.log;
    // The game starts from the beginning instead.
    EXPECT_TRUE(r.Contains("ended after 15 frames")) << r.log;
  }
}

// Several states and dumps in one run: each is written at its frame.
TEST_F(SaveStates, EveryStateAndDumpAskedForIsWritten) {
  const std::string a = Path("a.qvs"), b = Path("b.qvs");
  const std::string ram_a = Path("a.ram"), ram_b = Path("b.ram");
  const Result r = Fresh(QV_STANDIN_DISK, {"--frames=20", "--save-state=5:" + a,
                                           "--save-state=12:" + b, "--dump=6:" + ram_a,
                                           "--dump=13:" + ram_b});
  ASSERT_EQ(r.exit_code, 0) << r.log;
  for (const std::string& state : {a, b}) EXPECT_TRUE(r.Has("state saved " + state)) << r.log;
  for (const std::string& ram : {ram_a, ram_b}) {
    EXPECT_TRUE(r.Has("RAM dumped to " + ram)) << r.log;
    EXPECT_EQ(ReadFile(ram).size(), 1u << 20);
  }
  EXPECT_FALSE(ReadFile(a).empty());
  EXPECT_NE(ReadFile(a), ReadFile(b));  // two moments, not one file twice
}

}  // namespace
