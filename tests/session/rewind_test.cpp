// The rewind history on its own: every kept moment comes back exactly (RAM
// and the rest of the machine, and the adaptation objects), moments after a
// restored one are gone, and the history keeps within its memory budget by
// dropping its oldest moments.
#include "session/rewind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "skel/second_game.h"
#include "st/cpu_binding.h"
#include "st/machine.h"

namespace {

// What a test checks of a kept moment.
struct Snapshot {
  std::vector<uint8_t> ram;
  uint64_t clock = 0;
  std::array<uint8_t, 24> mfp{};
  std::deque<uint8_t> acia_queue;
  std::array<uint16_t, 16> palette{};
  std::deque<uint32_t> console_keys;
};

Snapshot Take(const st::Machine& m) {
  return Snapshot{std::vector<uint8_t>(m.ram.begin(), m.ram.end()),
                  m.clock,
                  m.mfp.regs,
                  m.acia.queue,
                  m.shifter.palette,
                  m.tos.console_keys};
}

void ExpectSame(const Snapshot& want, const st::Machine& m) {
  EXPECT_TRUE(std::equal(want.ram.begin(), want.ram.end(), m.ram.begin())) << "RAM";
  EXPECT_EQ(want.clock, m.clock);
  EXPECT_EQ(want.mfp, m.mfp.regs);
  EXPECT_EQ(want.acia_queue, m.acia.queue);
  EXPECT_EQ(want.palette, m.shifter.palette);
  EXPECT_EQ(want.console_keys, m.tos.console_keys);
}

// One frame's worth of change: a few hundred bytes of RAM here and there
// (`noisy`: 64 KB of random bytes, which no compressor shrinks), and
// something in each part of the machine beside the RAM.
void Advance(st::Machine& m, std::mt19937& random, int frame, bool noisy = false) {
  const int writes = noisy ? 65536 : 300;
  for (int i = 0; i < writes; ++i) {
    const uint32_t at =
        noisy ? 0x40000 + static_cast<uint32_t>(i) : static_cast<uint32_t>(random() % st::kRamSize);
    m.ram[at] = static_cast<uint8_t>(random());
  }
  m.clock += 160256;
  m.mfp.regs[static_cast<size_t>(frame % 24)] = static_cast<uint8_t>(frame);
  m.acia.queue.push_back(static_cast<uint8_t>(frame));
  m.shifter.palette[static_cast<size_t>(frame % 16)] = static_cast<uint16_t>(frame & 0x777);
  m.tos.console_keys.push_back(static_cast<uint32_t>(frame));
}

class Rewind : public ::testing::Test {
 protected:
  void SetUp() override { st::SetCurrentMachine(nullptr); }
  std::unique_ptr<st::Machine> m_ = std::make_unique<st::Machine>();
  std::mt19937 random_{12345};
};

TEST_F(Rewind, EveryKeptMomentComesBackExactly) {
  session::RewindHistory history;
  std::vector<Snapshot> kept;
  for (int f = 0; f < 40; ++f) {
    Advance(*m_, random_, f);
    kept.push_back(Take(*m_));
    history.Keep(f, *m_);
  }
  ASSERT_EQ(history.Count(), 40u);
  // Newest first, then further back in steps of different sizes; each
  // restore leaves that moment as the newest.
  for (int f : {39, 38, 30, 29, 12, 0}) {
    SCOPED_TRACE(f);
    Advance(*m_, random_, 99);  // the machine has moved on since
    ASSERT_TRUE(history.Restore(f, *m_));
    ExpectSame(kept[static_cast<size_t>(f)], *m_);
    EXPECT_EQ(history.Newest(), f);
    EXPECT_EQ(history.Count(), static_cast<size_t>(f) + 1);
  }
}

TEST_F(Rewind, PlayGoesOnFromARestoredMoment) {
  session::RewindHistory history;
  std::vector<Snapshot> kept;
  for (int f = 0; f < 10; ++f) {
    Advance(*m_, random_, f);
    kept.push_back(Take(*m_));
    history.Keep(f, *m_);
  }
  ASSERT_TRUE(history.Restore(5, *m_));
  // A different future from frame 6 on.
  for (int f = 6; f < 12; ++f) {
    Advance(*m_, random_, f + 100);
    kept.resize(static_cast<size_t>(f));
    kept.push_back(Take(*m_));
    history.Keep(f, *m_);
  }
  for (int f : {11, 7, 6, 5, 2}) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(history.Restore(f, *m_));
    ExpectSame(kept[static_cast<size_t>(f)], *m_);
  }
}

TEST_F(Rewind, AMomentNotKeptIsRefusedAndChangesNothing) {
  session::RewindHistory history;
  EXPECT_FALSE(history.Restore(0, *m_)) << "empty history";
  for (int f = 10; f < 20; ++f) {
    Advance(*m_, random_, f);
    history.Keep(f, *m_);
  }
  const Snapshot now = Take(*m_);
  for (int f : {9, 20, -1}) {
    SCOPED_TRACE(f);
    EXPECT_FALSE(history.Restore(f, *m_));
    ExpectSame(now, *m_);
    EXPECT_EQ(history.Count(), 10u);
  }
}

// A frame number not after the newest one (a new session, a jump) starts
// the history afresh rather than mixing two timelines.
TEST_F(Rewind, AFrameNotAfterTheNewestStartsAfresh) {
  session::RewindHistory history;
  for (int f = 0; f < 5; ++f) {
    Advance(*m_, random_, f);
    history.Keep(f, *m_);
  }
  Advance(*m_, random_, 50);
  const Snapshot fresh = Take(*m_);
  history.Keep(3, *m_);
  EXPECT_EQ(history.Count(), 1u);
  EXPECT_EQ(history.Oldest(), 3);
  Advance(*m_, random_, 51);
  ASSERT_TRUE(history.Restore(3, *m_));
  ExpectSame(fresh, *m_);
}

TEST_F(Rewind, KeepsWithinItsBudgetByDroppingTheOldest) {
  // Room for the RAM copies and about a dozen moments of 64 KB of noise.
  constexpr size_t kBudget = (3u << 20) + 12 * (64u << 10);
  session::RewindHistory history(kBudget);
  std::vector<Snapshot> kept;
  for (int f = 0; f < 60; ++f) {
    Advance(*m_, random_, f, true);
    kept.push_back(Take(*m_));
    history.Keep(f, *m_);
    ASSERT_LE(history.Bytes(), kBudget) << "frame " << f;
  }
  EXPECT_EQ(history.Newest(), 59);
  EXPECT_GT(history.Oldest(), 0);
  EXPECT_GE(history.Count(), 8u);
  EXPECT_EQ(history.Count(), static_cast<size_t>(history.Newest() - history.Oldest() + 1));
  const int oldest = history.Oldest();
  EXPECT_FALSE(history.Restore(oldest - 1, *m_));
  ASSERT_TRUE(history.Restore(oldest, *m_));
  ExpectSame(kept[static_cast<size_t>(oldest)], *m_);
}

// The frames change little, so a minute of them fits: 3,000 moments of a
// few hundred changed bytes each stay far inside the default budget.
TEST_F(Rewind, AMinuteOfSmallChangesFitsTheDefaultBudget) {
  session::RewindHistory history;
  for (int f = 0; f < 3000; ++f) {
    Advance(*m_, random_, f);
    if (m_->acia.queue.size() > 8) m_->acia.queue.clear();
    if (m_->tos.console_keys.size() > 8) m_->tos.console_keys.clear();
    history.Keep(f, *m_);
  }
  EXPECT_EQ(history.Oldest(), 0);
  EXPECT_LE(history.Bytes(), session::kRewindBudget);
}

// The game's state in the machine comes back with the moment, but not the
// second game's stick settings, which follow the settings file.
TEST_F(Rewind, TheGamesStateComesBackButNotTheStickSettings) {
  session::RewindHistory history;
  skel::SecondGame game;
  skel::SecondGame::QueuePointerAction(*m_, 10, 20, 0);
  history.Keep(0, *m_);
  skel::SecondGame::QueuePointerAction(*m_, 30, 40, 0);
  skel::SecondGame::QueuePointerAction(*m_, 50, 60, 0);
  history.Keep(1, *m_);
  skel::StickSettings settings;
  settings.speed = 9;
  game.SetSettings(settings);

  ASSERT_TRUE(history.Restore(0, *m_));
  EXPECT_EQ(skel::SecondGame::QueuedActions(*m_), 1u);
  EXPECT_EQ(game.Settings().speed, 9);
}

}  // namespace

namespace {

// With a whole moment only every few frames, the frames between come with
// their input records: the moments at the multiples come back, the frames
// between them have no moment but their records, and dropping the oldest
// moments drops the records only they could run again.
TEST_F(Rewind, SparseMomentsKeepEveryFramesRecord) {
  constexpr int32_t kEvery = 8;
  session::RewindHistory history(session::kRewindBudget, kEvery);
  std::vector<Snapshot> kept;
  for (int f = 0; f < 100; ++f) {
    Advance(*m_, random_, f);
    if (m_->acia.queue.size() > 8) m_->acia.queue.clear();
    if (m_->tos.console_keys.size() > 8) m_->tos.console_keys.clear();
    kept.push_back(Take(*m_));
    EXPECT_EQ(history.MomentDue(f), f % kEvery == 0) << f;
    patch::InputRecord record;
    record.Key(static_cast<uint8_t>(f), true);
    history.Keep(f, *m_, record);
  }
  EXPECT_EQ(history.Oldest(), 0);
  EXPECT_EQ(history.Newest(), 99);
  EXPECT_EQ(history.Count(), 100u);
  EXPECT_EQ(history.Moments(), 13u);
  EXPECT_EQ(history.MomentAtOrBefore(99), 96);
  EXPECT_EQ(history.MomentAtOrBefore(47), 40);
  for (int f : {0, 37, 99}) {
    patch::InputRecord record;
    ASSERT_TRUE(history.RecordOf(f, record)) << f;
    patch::InputRecord want;
    want.Key(static_cast<uint8_t>(f), true);
    EXPECT_EQ(record, want) << f;
  }
  patch::InputRecord none;
  EXPECT_FALSE(history.RecordOf(100, none));
  const Snapshot now = Take(*m_);
  EXPECT_FALSE(history.Restore(47, *m_)) << "no moment at 47";
  ExpectSame(now, *m_);
  ASSERT_TRUE(history.Restore(40, *m_));
  ExpectSame(kept[40], *m_);
  // The records after the moment are gone with it; play goes on from 41.
  EXPECT_EQ(history.Newest(), 40);
  EXPECT_FALSE(history.RecordOf(41, none));
  EXPECT_FALSE(history.MomentDue(41));
  history.Keep(41, *m_);
  EXPECT_EQ(history.Newest(), 41);
  // A frame that does not follow starts afresh, with a moment.
  EXPECT_TRUE(history.MomentDue(43));
  history.Keep(43, *m_);
  EXPECT_EQ(history.Oldest(), 43);
  EXPECT_EQ(history.Count(), 1u);
}

// Under a tight budget the oldest moments go, and the records before the
// new oldest moment with them.
TEST_F(Rewind, SparseMomentsDropTheirRecordsWithTheOldest) {
  constexpr size_t kBudget = (3u << 20) + 6 * (64u << 10);
  session::RewindHistory history(kBudget, 4);
  for (int f = 0; f < 80; ++f) {
    Advance(*m_, random_, f, true);
    history.Keep(f, *m_, patch::InputRecord{});
    ASSERT_LE(history.Bytes(), kBudget) << "frame " << f;
  }
  const int32_t oldest = history.Oldest();
  EXPECT_GT(oldest, 0);
  EXPECT_EQ(oldest % 4, 0);
  patch::InputRecord record;
  EXPECT_TRUE(history.RecordOf(oldest, record));
  EXPECT_FALSE(history.RecordOf(oldest - 1, record));
}

}  // namespace
