// The entry-lane hook and its look-ahead on the second stand-in loaded into
// a machine and run frame by frame as the session runs it (the scheme's
// frame step, then the machine's frame). The stand-in records, per lane
// object, the frame of play in which it was first drawn and the one in which
// it left the lane (tests/game/programs/README.md).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "disk/tos_program.h"
#include "m68k/m68k.h"
#include "skel/second_game.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "st/ym2149.h"
#include "tests/game/velk_words.h"
#include "tests/support/files.h"
#include "tos/load_program.h"

namespace {

using velk_words::kFirstDrawn;
using velk_words::kHiddenOutside;
using velk_words::kLeftLane;
using velk_words::kPlayFrames;
constexpr uint16_t kNever = 0xFFFF;

// The stand-in's schedule, in frames of play: when each object appears and
// when it leaves the lane (object 2 is of type $1D).
constexpr int kSpawn[7] = {10, 20, 30, 40, 40, 50, 100};
constexpr int kLeave[7] = {150, 118, 100, 208, 152, 150, 142};

class EntryLane : public ::testing::Test {
 protected:
  void SetUp() override {
    m = std::make_unique<st::Machine>();
    disk::LoadedProgram program;
    std::string error;
    ASSERT_TRUE(disk::ParseTosProgram(ReadFile(QV_STANDIN_SECOND), program, error)) << error;
    ASSERT_TRUE(tos::LoadProgram(*m, program, {}, "", error)) << error;
    st::SetSampleRate(m->ym, st::kAudioSampleRate);
  }
  void TearDown() override { st::SetCurrentMachine(nullptr); }

  // Frames as the session runs them; the state word is poked to play
  // before frame 10 (the title has been seen by then).
  void Run(int frames) {
    for (int i = 0; i < frames; ++i, ++frame) {
      if (frame == 10) st::PokeWord(*m, skel::kStateAddress, skel::kInPlay);
      game.Frame(*m, nullptr, 0, 0, 0, 1000);
      ASSERT_TRUE(st::RunFrame(*m));
      m->audio.clear();  // handed off, as the session does
    }
  }
  // Runs until the stand-in has played p frames.
  void RunToPlayFrame(int p) {
    while (st::PeekWord(*m, kPlayFrames) < p && frame < 1000) Run(1);
  }
  uint16_t Word(uint32_t base, int k) { return st::PeekWord(*m, base + 2 * k); }

  std::unique_ptr<st::Machine> m;
  skel::SecondGame game;
  int frame = 0;
};

// Hidden while in the lane; shown from lane frame L + i - 75 when the
// look-ahead at lane frame L saw it leave in its i-th frame, that is in the
// real frame of lane frame L + i - 1: 74 frames before the frame it leaves
// in. Chained objects are shown with the first of their chain; type $1D is
// never drawn; an object out of the lane is never hidden.
TEST_F(EntryLane, HiddenUntilItIsAboutToLeave) {
  Run(300);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(Word(kLeftLane, k), kLeave[k]) << "object " << k;
  for (int k : {0, 1, 4, 5}) EXPECT_EQ(Word(kFirstDrawn, k), kLeave[k] - 74) << "object " << k;
  EXPECT_EQ(Word(kFirstDrawn, 3), Word(kFirstDrawn, 4));  // chained to 4, which leaves first
  EXPECT_EQ(Word(kFirstDrawn, 2), kNever);
  // Object 6 leaves 42 frames after it appears: shown at the first
  // look-ahead that sees it.
  EXPECT_GT(Word(kFirstDrawn, 6), kSpawn[6]);
  EXPECT_LE(Word(kFirstDrawn, 6), kSpawn[6] + 15);
  for (int k : {0, 1, 3, 4, 5, 6}) EXPECT_EQ(Word(kHiddenOutside, k), 0) << "object " << k;
  EXPECT_GT(Word(kHiddenOutside, 2), 0);
  EXPECT_GT(game.LookAheads(), 10);
}

TEST_F(EntryLane, OriginalLook) {
  game.SetEntryLaneHiding(false);
  Run(300);
  for (int k : {0, 1, 3, 4, 5, 6}) EXPECT_EQ(Word(kFirstDrawn, k), kSpawn[k]) << "object " << k;
  EXPECT_EQ(Word(kFirstDrawn, 2), kNever);
  EXPECT_EQ(game.LookAheads(), 0);
}

TEST_F(EntryLane, NoCopyWhileTheLaneIsEmpty) {
  RunToPlayFrame(5);
  game.LookAhead(*m);
  EXPECT_EQ(game.LookAheads(), 0);
  for (int k = 0; k < skel::kLaneObjects; ++k) EXPECT_EQ(game.LeaveFrame(*m, k), skel::kNotKnown);
}

// The real machine continues exactly where it was: RAM, CPU registers and
// chip state are the same before and after.
TEST_F(EntryLane, LookAheadLeavesTheMachineUntouched) {
  RunToPlayFrame(65);
  std::vector<uint8_t> context(m68k::ContextSize());
  m68k::GetContext(context.data());
  const st::Machine before = *m;
  const int copies = game.LookAheads();
  game.LookAhead(*m);
  ASSERT_EQ(game.LookAheads(), copies + 1);
  EXPECT_EQ(st::CurrentMachine(), m.get());
  std::vector<uint8_t> after(m68k::ContextSize());
  m68k::GetContext(after.data());
  EXPECT_EQ(context, after);
  EXPECT_EQ(std::memcmp(before.ram.data(), m->ram.data(), st::kRamSize), 0);
  EXPECT_EQ(before.clock, m->clock);
  EXPECT_EQ(before.frame_start, m->frame_start);
  EXPECT_EQ(before.audio_clock, m->audio_clock);
  EXPECT_EQ(before.mfp.regs, m->mfp.regs);
  for (size_t t = 0; t < before.mfp.timers.size(); ++t) {
    EXPECT_EQ(before.mfp.timers[t].next, m->mfp.timers[t].next);
    EXPECT_EQ(before.mfp.timers[t].count, m->mfp.timers[t].count);
  }
  EXPECT_EQ(before.acia.queue, m->acia.queue);
  EXPECT_EQ(before.acia.next, m->acia.next);
  EXPECT_EQ(before.shifter.palette, m->shifter.palette);
  EXPECT_EQ(before.shifter.video_base, m->shifter.video_base);
  EXPECT_EQ(before.audio, m->audio);
  EXPECT_EQ(before.frame, m->frame);
  EXPECT_EQ(before.tos.console_keys, m->tos.console_keys);
  EXPECT_EQ(before.stopped, m->stopped);
  // Objects 0 to 5 are in the lane; all but 3 leave within 90 frames.
  for (int k : {0, 1, 2, 4, 5})
    EXPECT_EQ(game.LeaveFrame(*m, k), game.LaneFrame(*m) + (kLeave[k] - 65) - 75) << k;
  for (int k : {3, 6, 7}) EXPECT_EQ(game.LeaveFrame(*m, k), skel::kNotKnown) << k;
  // And the run goes on as if nothing happened.
  Run(1);
  EXPECT_EQ(st::PeekWord(*m, kPlayFrames), 66);
}

}  // namespace
