// FADING SPARKS, the demo disk's VELKSPAR.PRG (demo/pointer), played headless
// through the real executable with scripted mouse and pad input: the second
// game's pointer scheme plays it, and the game keeps the second game's state
// word, so the stick settings apply to it as they do to the game.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/standin_run.h"

namespace {

namespace fs = std::filesystem;
using standin::Result;

const std::string kDemoDisk = std::string(QUORVEX_BINARY_DIR) + "/demo/quorvex-demo.msa";
const std::string kSparks = "--program=VELKSPAR.PRG";

// The game's own words (demo/pointer/sparks.c) and the second game's.
constexpr uint32_t kScore = 0x60002, kLevel = 0x60004, kLives = 0x60006, kCaught = 0x60008,
                   kFaded = 0x6000A, kClicks = 0x6000C, kBest = 0x6000E, kLast = 0x60010,
                   kLit = 0x60012, kGames = 0x60014;
constexpr uint32_t kState = 0x4B632, kPointerX = 0x54DD0, kPointerY = 0x54DD2;

// A left click on the title at frame 20 starts a game; its first three
// sparks light at (160, 100), (240, 60) and (80, 150). The pointer starts on
// the first; the mouse takes it to the second, the left stick to the third
// (6 pixels a frame at full deflection), and the right trigger clicks.
const std::vector<std::string> kThreeCatches = {
    kSparks,
    "--frames=171",
    "--press=20:mleft:2",
    "--press=60:mleft:2",
    "--press=70:mx 20:4",
    "--press=70:my -10:4",
    "--press=100:mleft:2",
    "--press=110:gl 180@1:26",
    "--press=136:gl 90@1:15",
    "--press=155:grt:2",
};

class DemoSparks : public standin::Run {};

TEST_F(DemoSparks, MouseAndPadCatchTheFirstSparks) {
  Result r = Start(kDemoDisk, kThreeCatches, 170);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  ASSERT_EQ(ram.bytes.size(), 1u << 20) << r.log;
  EXPECT_EQ(ram.Word(kState), 1);
  EXPECT_EQ(ram.Word(kGames), 1);
  EXPECT_EQ(ram.Word(kClicks), 4);
  EXPECT_EQ(ram.Word(kCaught), 3);
  EXPECT_EQ(ram.Word(kLit), 4);  // the fourth lit as the third was caught
  EXPECT_EQ(ram.Word(kFaded), 0);
  EXPECT_EQ(ram.Word(kLives), 3);
  EXPECT_EQ(ram.Word(kLevel), 1);
  // Each caught in its second fade step: 5 x 3 points at level 1.
  EXPECT_EQ(ram.Word(kScore), 45);
  EXPECT_EQ(ram.Word(kPointerX), 240 - 26 * 6);
  EXPECT_EQ(ram.Word(kPointerY), 60 + 15 * 6);
}

TEST_F(DemoSparks, TheSameInputPlaysTheSameGame) {
  Result first = Start(kDemoDisk, kThreeCatches, 170);
  ASSERT_EQ(first.exit_code, 0) << first.log;
  std::vector<uint8_t> first_ram = ram.bytes;
  SetUp();
  Result second = Start(kDemoDisk, kThreeCatches, 170);
  ASSERT_EQ(second.exit_code, 0) << second.log;
  ASSERT_EQ(first_ram.size(), 1u << 20);
  EXPECT_TRUE(first_ram == ram.bytes);
}

// Level 1 is the same in every game: eight sparks at fixed places, one at a
// time, each lighting 25 frames after the one before. Poking the pointer
// onto each and clicking catches all eight, young (20 points each), and the
// game goes on to level 2, where two sparks are lit at once.
TEST_F(DemoSparks, EightCatchesLeadToLevelTwo) {
  const int places[8][2] = {{160, 100}, {240, 60},  {80, 150}, {280, 170},
                            {40, 40},   {200, 140}, {120, 50}, {300, 100}};
  std::vector<std::string> args = {kSparks, "--frames=261", "--press=20:mleft:2"};
  for (int k = 0; k < 8; ++k) {
    const int click = 30 + 25 * k;
    char poke[64];
    std::snprintf(poke, sizeof poke, "--poke=%d:44CD0:%X", click - 2, places[k][0]);
    args.push_back(poke);
    std::snprintf(poke, sizeof poke, "--poke=%d:44CD2:%X", click - 2, places[k][1]);
    args.push_back(poke);
    args.push_back("--press=" + std::to_string(click) + ":mleft:2");
  }
  Result r = Start(kDemoDisk, args, 260);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(ram.Word(kCaught), 8);
  EXPECT_EQ(ram.Word(kScore), 8 * 20);
  EXPECT_EQ(ram.Word(kLevel), 2);
  EXPECT_EQ(ram.Word(kLives), 3);
  EXPECT_EQ(ram.Word(kLit), 10);
}

// Sparks nobody clicks fade and cost a life each; the third ends the game.
// How fast they fade follows the pace the scheme sets: with skel_50fps off
// the game updates every other frame.
TEST_F(DemoSparks, FadedSparksEndTheGameAtTheSchemesPace) {
  struct Case {
    const char* settings;
    int frame;
    int state;
    int lives;
    int faded;
  };
  const Case cases[] = {
      {"", 250, 1, 2, 1},
      {"skel_50fps = 0\n", 250, 1, 3, 0},
      {"", 520, 5, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.settings << " frame " << c.frame);
    SetUp();
    WriteSettings(c.settings);
    Result r =
        Start(kDemoDisk, {kSparks, "--frames=" + std::to_string(c.frame + 1), "--press=20:mleft:2"},
              c.frame);
    ASSERT_EQ(r.exit_code, 0) << r.log;
    EXPECT_EQ(ram.Word(kState), c.state);
    EXPECT_EQ(ram.Word(kLives), c.lives);
    EXPECT_EQ(ram.Word(kFaded), c.faded);
    EXPECT_EQ(ram.Word(kCaught), 0);
  }
}

// The pad's Back pauses through Right Shift and resumes through Space; B on
// the pause screen quits to the title through Q, and the title keeps the
// game's score as the last and the best.
TEST_F(DemoSparks, PauseResumeAndQuitWithThePad) {
  Result r =
      Start(kDemoDisk, {kSparks, "--frames=160", "--press=20:mleft:2", "--press=60:mleft:2",
                        "--press=80:padback:1", "--press=100:padback:1", "--press=120:padback:1",
                        "--press=140:padb:1", "--watch=3B532,4FF02,4FF0E,4FF10"});
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(r.Has("frame 70: 3B532=1 4FF02=15 4FF0E=0 4FF10=0")) << r.log;
  EXPECT_TRUE(r.Has("frame 90: 3B532=12 4FF02=15 4FF0E=0 4FF10=0")) << r.log;
  EXPECT_TRUE(r.Has("frame 110: 3B532=1 4FF02=15 4FF0E=0 4FF10=0")) << r.log;
  EXPECT_TRUE(r.Has("frame 130: 3B532=12 4FF02=15 4FF0E=0 4FF10=0")) << r.log;
  EXPECT_TRUE(r.Has("skelvane: quit to the title")) << r.log;
  EXPECT_TRUE(r.Has("frame 150: 3B532=5 4FF02=15 4FF0E=15 4FF10=15")) << r.log;
}

// The best score is saved as SPARKS.HI in the user folder when a game beats
// it, and the next session's title starts from it; a file that is not the
// game's is ignored.
TEST_F(DemoSparks, TheBestScoreStaysForTheNextSession) {
  Result first =
      Start(kDemoDisk, {kSparks, "--frames=561", "--press=20:mleft:2", "--press=30:mleft:2"}, 560);
  ASSERT_EQ(first.exit_code, 0) << first.log;
  EXPECT_EQ(ram.Word(kState), 5);
  EXPECT_EQ(ram.Word(kBest), 20);
  const fs::path saved = dir_ / "user" / "SPARKS.HI";
  EXPECT_TRUE(first.Has("saved " + saved.string() + " (4 bytes)")) << first.log;
  EXPECT_EQ(ReadFile(saved), (std::vector<uint8_t>{'S', 'P', 0, 20}));

  Result second = Start(kDemoDisk, {kSparks, "--frames=11"}, 10);
  ASSERT_EQ(second.exit_code, 0) << second.log;
  EXPECT_EQ(ram.Word(kBest), 20);

  WriteTextFile(saved.string(), "XY\x01\x02");
  Result foreign = Start(kDemoDisk, {kSparks, "--frames=11"}, 10);
  ASSERT_EQ(foreign.exit_code, 0) << foreign.log;
  EXPECT_EQ(ram.Word(kBest), 0);
}

// A catch rings: a tone on the sound chip that fades within a few frames.
// Nothing sounds before it.
TEST_F(DemoSparks, ACatchRings) {
  const std::string wav = (dir_ / "sparks.wav").string();
  Result r = Start(kDemoDisk, {kSparks, "--frames=100", "--press=20:mleft:2", "--press=60:mleft:2",
                               "--wav=" + wav});
  ASSERT_EQ(r.exit_code, 0) << r.log;
  std::vector<uint8_t> bytes = ReadFile(wav);
  ASSERT_GE(bytes.size(), 44u + 2 * 960 * 95);  // the resampler keeps a few back
  // 16-bit mono at 48 kHz: 960 samples a frame.
  auto loudest = [&](int first_frame, int frames) {
    int best = 0;
    for (size_t i = 960 * static_cast<size_t>(first_frame);
         i < 960 * static_cast<size_t>(first_frame + frames); ++i) {
      int16_t v = static_cast<int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8);
      best = std::max(best, std::abs(static_cast<int>(v)));
    }
    return best;
  };
  EXPECT_EQ(loudest(0, 60), 0);
  EXPECT_GT(loudest(60, 6), 4000);
  EXPECT_LT(loudest(85, 10), 100);
}

}  // namespace
