// The second game's scheme and entry lane through the real executable on the
// second stand-in (tests/game/programs/README.md).
// GCC 12 with the sanitizers reports std::regex's own internals as maybe
// uninitialised (a false positive inside libstdc++'s automaton).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <regex>
#include <string>

#include "tests/game/standin_run.h"
#include "tests/game/velk_words.h"

namespace {

using standin::Result;

const std::string kSecond = "--program=VELKSPAR.PRG";
using velk_words::kClickLog;
using velk_words::kLeftLane;

class SecondStandIn : public standin::Run {};

TEST_F(SecondStandIn, StickSettingsLogged) {
  struct Case {
    const char* file;
    const char* line;
  };
  const Case cases[] = {
      {"", "skelvane stick: speed 6.00, curve 2.00, dead zone 0.15, d-pad 1.00"},
      {"skel_stick_deadzone = 1.5\nskel_stick_speed = 4\n",
       "skelvane stick: speed 4.00, curve 2.00, dead zone 0.90, d-pad 1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SetUp();
    WriteSettings(c.file);
    Result r = Start(QV_STANDIN_DISK, {kSecond, "--frames=2"});
    EXPECT_EQ(r.exit_code, 0) << r.log;
    EXPECT_TRUE(r.Has(c.line)) << r.log;
  }
}

// Pace word ($04D2E4, watched as 3D1E4) and pointer x (44CD0): in play at 50
// updates a second unless skel_50fps is 0; the left stick at full
// deflection moves the pointer 6 pixels a frame.
TEST_F(SecondStandIn, PaceAndPointer) {
  struct Case {
    const char* settings;
    int pace;
  };
  const Case cases[] = {{"", 1}, {"skel_50fps = 0\n", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    SetUp();
    WriteSettings(c.settings);
    Result r = Start(QV_STANDIN_DISK, {kSecond, "--frames=40", "--press=5:mleft:1",
                                       "--press=20:gl0@1:10", "--watch=3D1E4,44CD0"});
    EXPECT_EQ(r.exit_code, 0) << r.log;
    EXPECT_TRUE(r.Has("frame 10: 3D1E4=" + std::to_string(c.pace) + " 44CD0=160")) << r.log;
    EXPECT_TRUE(r.Has("frame 30: 3D1E4=" + std::to_string(c.pace) + " 44CD0=220")) << r.log;
  }
}

// A replay carries the stick settings it was recorded with: recorded with
// the half pace and a slower stick, it plays back to the same machine in a
// user folder with the default settings (whose own runs differ), pace word
// and pointer as recorded.
TEST_F(SecondStandIn, AReplayKeepsTheStickSettingsItWasRecordedWith) {
  const std::string replay = (dir_ / "tuned.qvr").string();
  const std::vector<std::string> presses = {kSecond, "--press=5:mleft:1", "--press=20:gl0@1:60",
                                            "--watch=3D1E4,44CD0"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = presses;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  WriteSettings("skel_50fps = 0\nskel_stick_speed = 3\n");
  Result recorded = Start(QV_STANDIN_DISK, with({"--frames=200", "--record=" + replay}));
  ASSERT_EQ(recorded.exit_code, 0) << recorded.log;
  ASSERT_TRUE(recorded.Has("frame 30: 3D1E4=2 44CD0=190")) << recorded.log;

  WriteSettings("");  // the default settings
  Result plain = Start(QV_STANDIN_DISK, with({"--frames=200"}));
  ASSERT_TRUE(plain.Has("frame 30: 3D1E4=1 44CD0=220")) << plain.log;
  Result played = Start(QV_STANDIN_DISK,
                        {kSecond, "--frames=200", "--replay=" + replay, "--watch=3D1E4,44CD0"});
  EXPECT_EQ(played.exit_code, 0) << played.log;
  EXPECT_TRUE(played.Has("replay verified: 200 frames")) << played.log;
  EXPECT_TRUE(played.Has("frame 30: 3D1E4=2 44CD0=190")) << played.log;
}

// Quit from the title: two presses of B (or Escape) end the run early.
TEST_F(SecondStandIn, QuitFromTheTitle) {
  Result r =
      Start(QV_STANDIN_DISK, {kSecond, "--frames=100", "--press=10:padb:1", "--press=12:Escape:1"});
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(std::regex_search(r.log, std::regex("VELKSPAR.PRG ended after 1[34] frames\n")))
      << r.log;
}

// Paused: B taps Q and the game goes back to the title.
TEST_F(SecondStandIn, QuitToTheTitleWhenPaused) {
  Result r = Start(QV_STANDIN_DISK, {kSecond, "--frames=40", "--poke=10:3B532:C",
                                     "--press=20:padb:1", "--watch=3B532"});
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(r.Has("skelvane: quit to the title")) << r.log;
  EXPECT_TRUE(r.Has("frame 20: 3B532=12")) << r.log;
  EXPECT_TRUE(r.Has("frame 40: 3B532=5")) << r.log;
}

// Name entry: typed letters click their cells 9 frames apart or later, the
// second waiting for the game's busy bytes.
TEST_F(SecondStandIn, NameEntryClicks) {
  Result r = Start(QV_STANDIN_DISK,
                   {kSecond, "--frames=60", "--poke=10:3B532:9", "--press=20:Q:1", "--press=21:B:1",
                    "--press=22:Return:1"},
                   59);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ram.bytes[0x60200])), "qb_");
  const int first = ram.Word(kClickLog);
  const int second = ram.Word(kClickLog + 8);
  const int third = ram.Word(kClickLog + 16);
  EXPECT_EQ(ram.Word(kClickLog + 2), 195);  // q: row 1, column 6
  EXPECT_EQ(ram.Word(kClickLog + 4), 110);
  EXPECT_EQ(ram.Word(kClickLog + 10), 95);
  EXPECT_EQ(ram.Word(kClickLog + 12), 90);
  EXPECT_EQ(ram.Word(kClickLog + 18), 255);  // done: bottom row, column 9
  EXPECT_EQ(ram.Word(kClickLog + 20), 150);
  // The board stays busy 12 frames after each letter, longer than the 9
  // frames of an action.
  EXPECT_GE(second - first, 12);
  EXPECT_GE(third - second, 12);
}

// The entry lane with --trace-tos: every "lane:" line agrees with the
// stand-in's schedule. Lane frame L + i - 1 is the frame in which the object
// left, which is the schedule's frame of play plus one fixed offset.
TEST_F(SecondStandIn, LaneLinesFollowTheSchedule) {
  Result r =
      Start(QV_STANDIN_DISK, {kSecond, "--frames=240", "--trace-tos", "--press=10:mleft:1"}, 239);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(r.Has("skelvane: entry lane hook installed (hiding it)")) << r.log;
  std::regex line("lane: frame ([0-9]+), object ([0-9]+) leaves the lane in ([0-9]+) frames\n");
  int lines = 0;
  long offset = -1;
  for (auto it = std::sregex_iterator(r.log.begin(), r.log.end(), line);
       it != std::sregex_iterator(); ++it) {
    const long lane_frame = std::stol((*it)[1]);
    const int k = std::stoi((*it)[2]);
    const int i = std::stoi((*it)[3]);
    EXPECT_EQ(lane_frame % 15, 0);
    EXPECT_GE(i, 1);
    EXPECT_LE(i, 90);
    const long o = lane_frame + i - 1 - ram.Word(kLeftLane + 2 * k);
    if (offset < 0) offset = o;
    EXPECT_EQ(o, offset) << (*it)[0];
    ++lines;
  }
  EXPECT_GT(lines, 20);
}

TEST_F(SecondStandIn, OriginalLookHasNoLookAhead) {
  Result r = Start(QV_STANDIN_DISK,
                   {kSecond, "--frames=150", "--trace-tos", "--entry-lane", "--press=10:mleft:1"});
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(r.Has("skelvane: entry lane hook installed (original look)")) << r.log;
  EXPECT_FALSE(r.Contains("lane: ")) << r.log;
}

TEST_F(SecondStandIn, OtherVersionRunsUnchanged) {
  Result r = Start(QV_STANDIN_OTHER_DISK, {kSecond, "--frames=150", "--press=10:mleft:1"}, 149);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(r.Has("skelvane: unexpected code at $1655E, entry lane hook not installed")) << r.log;
  EXPECT_EQ(ram.Word(0x01655E), 0x0C6A);
  // Drawn from the frame it appears, as the game draws it.
  EXPECT_EQ(ram.Word(0x60040), 10);
}

}  // namespace
