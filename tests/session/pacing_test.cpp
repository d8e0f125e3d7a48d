#include "session/pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace session {
namespace {

constexpr double kGame50 = 50.0527094149361;
constexpr double kGame60 = 60.037476422861594;

// A clock that only moves when told to, or when the pacer sleeps.
class FakeClock : public Clock {
 public:
  uint64_t now = 1000;  // not 0: the session's start is any instant
  std::vector<uint64_t> delays;
  uint64_t NowNs() override { return now; }
  void DelayNs(uint64_t ns) override {
    delays.push_back(ns);
    now += ns;
  }
};

struct ModeCase {
  double display;
  double game;
  int32_t mode;
};

TEST(PacingMode, WholeMultiplesOfTheGameRateLockToVsync) {
  const ModeCase cases[] = {
      {50.0, kGame50, 1},  {100.0, kGame50, 2}, {150.0, kGame50, 3}, {200.0, kGame50, 4},
      {60.0, kGame50, 0},  {144.0, kGame50, 0}, {60.0, kGame60, 1},  {59.94, kGame60, 1},
      {120.0, kGame60, 2}, {0.0, kGame50, 0},   {24.0, kGame50, 0},  {49.85, kGame50, 1},
      {49.7, kGame50, 0},  {-50.0, kGame50, 0},
  };
  for (const ModeCase& c : cases) {
    EXPECT_EQ(PacingMode(c.display, c.game), c.mode) << c.display << " Hz for " << c.game;
  }
}

TEST(Pace, LockedToVsyncRunsOneFrameEveryNPasses) {
  FakeClock clock;
  SessionPacing pacing;
  StartPacing(pacing, clock.now);
  std::vector<int> frames;
  for (int pass = 0; pass < 6; ++pass) {
    PaceResult r = Pace(pacing.pacer, clock, kGame50, 100.0);
    EXPECT_FALSE(r.waited);
    EXPECT_EQ(r.log_line.empty(), pass != 0);
    frames.push_back(r.frames);
    clock.now += 10000000;
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 0, 1, 0, 1, 0}));
  EXPECT_TRUE(clock.delays.empty());
}

TEST(Pace, ModeChangeLogsAndRestartsTheGameClock) {
  FakeClock clock;
  SessionPacing pacing;
  StartPacing(pacing, clock.now);
  PaceResult first = Pace(pacing.pacer, clock, kGame50, 50.0);
  EXPECT_EQ(first.log_line, "pacing: locked to vsync (display 50.000 Hz, game 50.053 Hz)");
  clock.now += 2000000000ull;  // two seconds later the window moves to a 60 Hz display
  PaceResult second = Pace(pacing.pacer, clock, kGame50, 60.0);
  EXPECT_EQ(second.log_line, "pacing: by the clock (display 60.000 Hz, game 50.053 Hz)");
  EXPECT_EQ(pacing.pacer.pacing_mode, 0);
  // The clock starts at the present time: no catching up on two seconds.
  EXPECT_NEAR(pacing.pacer.game_clock, kGame50 * 2.0, 1e-6);
  EXPECT_TRUE(second.waited);
  PaceResult none = Pace(pacing.pacer, clock, kGame50, 0.0);
  EXPECT_TRUE(none.log_line.empty());  // 0 Hz is "by the clock" too
}

TEST(Pace, ByTheClockRunsDueFramesAtMostThreeAndSleepsOtherwise) {
  FakeClock clock;
  SessionPacing pacing;
  StartPacing(pacing, clock.now);
  // At the very start nothing is due: the pacer sleeps up to the next frame.
  PaceResult r = Pace(pacing.pacer, clock, kGame50, 60.0);
  EXPECT_TRUE(r.waited);
  EXPECT_EQ(r.frames, 0);
  ASSERT_EQ(clock.delays.size(), 1u);
  EXPECT_NEAR(static_cast<double>(clock.delays[0]), 1e9 / kGame50, 2.0);
  // Just after the sleep one frame is due.
  clock.now += 1000000;
  r = Pace(pacing.pacer, clock, kGame50, 60.0);
  EXPECT_FALSE(r.waited);
  EXPECT_EQ(r.frames, 1);
  FrameRan(pacing);
  // Five frames late: three now, the rest in the next pass.
  clock.now += static_cast<uint64_t>(5 * 1e9 / kGame50);
  r = Pace(pacing.pacer, clock, kGame50, 60.0);
  EXPECT_EQ(r.frames, 3);
  for (int i = 0; i < 3; ++i) FrameRan(pacing);
  r = Pace(pacing.pacer, clock, kGame50, 60.0);
  EXPECT_EQ(r.frames, 2);
}

TEST(Pace, SleepsAtMostTwentyMilliseconds) {
  FakeClock clock;
  SessionPacing pacing;
  StartPacing(pacing, clock.now);
  // A 10 Hz game: the next frame is 100 ms away, but the pacer sleeps 20 ms.
  PaceResult r = Pace(pacing.pacer, clock, 10.0, 0.0);
  EXPECT_TRUE(r.waited);
  ASSERT_EQ(clock.delays.size(), 1u);
  EXPECT_EQ(clock.delays[0], 20000000u);
}

TEST(Pace, AStallOfTheHostDropsTheBacklog) {
  FakeClock clock;
  SessionPacing pacing;
  StartPacing(pacing, clock.now);
  Pace(pacing.pacer, clock, kGame50, 0.0);
  clock.now += 1000000000ull;  // one second without a pass
  PaceResult r = Pace(pacing.pacer, clock, kGame50, 0.0);
  EXPECT_EQ(r.frames, 0);  // due is now the game clock: nothing to catch up
  EXPECT_TRUE(r.waited);
  // A backlog of 5.5 frames is caught up (three now); 6.5 frames is dropped.
  const struct {
    double frames_late;
    int frames;
  } cases[] = {{5.5, 3}, {6.5, 0}, {1.5, 1}};
  for (const auto& c : cases) {
    FakeClock c2;
    SessionPacing p2;
    StartPacing(p2, c2.now);
    p2.pacer.pacing_mode = 0;  // already by the clock, game clock at 0
    c2.now = p2.pacer.pacing_start + static_cast<uint64_t>(c.frames_late / kGame50 * 1e9);
    PaceResult late = Pace(p2.pacer, c2, kGame50, 0.0);
    EXPECT_EQ(late.frames, c.frames) << c.frames_late;
    EXPECT_EQ(late.waited, c.frames == 0) << c.frames_late;
  }
}

// The session's loop against a fake display: each pass asks the pacer, runs
// the frames (0.5 ms each), draws (0.2 ms) and presents. A present that
// waits returns at the display's next refresh; one that does not (vsync
// refused, forced off or a minimised window) returns 1 ms later.
class PacedLoop {
 public:
  explicit PacedLoop(double display_rate, bool swap_interval_set = true)
      : display_rate_(display_rate) {
    StartPacing(pacing_, clock_.now);
    pacing_.pacer.swap_interval_set = swap_interval_set;
  }

  // Runs for `seconds` of the fake clock with presents that wait or not;
  // returns the game frames run.
  int Run(double seconds, bool presents_wait) {
    const uint64_t end = clock_.now + static_cast<uint64_t>(seconds * 1e9);
    int frames = 0;
    while (clock_.now < end) {
      PaceResult r = Pace(pacing_.pacer, clock_, kGame50, display_rate_);
      if (!r.log_line.empty()) lines_.push_back(r.log_line);
      if (r.waited) continue;
      for (int i = 0; i < r.frames; ++i) {
        FrameRan(pacing_);
        ++frames;
        clock_.now += 500000;
      }
      clock_.now += 200000;
      if (presents_wait) {
        const double period = 1e9 / display_rate_;
        clock_.now = static_cast<uint64_t>((std::floor(clock_.now / period) + 1) * period);
      } else {
        clock_.now += 1000000;
      }
      PresentDone(pacing_.pacer, clock_.now);
    }
    return frames;
  }

  const std::vector<std::string>& lines() const { return lines_; }
  const Pacer& pacer() const { return pacing_.pacer; }

 private:
  double display_rate_;
  FakeClock clock_;
  SessionPacing pacing_;
  std::vector<std::string> lines_;
};

const std::string kLocked50 = "pacing: locked to vsync (display 50.000 Hz, game 50.053 Hz)";

TEST(PacedLoop, VsyncThatHoldsPacesTheGame) {
  const struct {
    double display;
    const char* line;
  } cases[] = {
      {50.0, "pacing: locked to vsync (display 50.000 Hz, game 50.053 Hz)"},
      {100.0, "pacing: locked to vsync (display 100.000 Hz, game 50.053 Hz)"},
  };
  for (const auto& c : cases) {
    PacedLoop loop(c.display);
    // 50 frames a second: one every refresh, or every second one at 100 Hz.
    EXPECT_NEAR(loop.Run(10.0, true), 500, 1) << c.display;
    EXPECT_EQ(loop.lines(), (std::vector<std::string>{c.line})) << c.display;
    EXPECT_TRUE(loop.pacer().vsync_confirmed) << c.display;
    EXPECT_GT(loop.pacer().pacing_mode, 0) << c.display;
  }
}

TEST(PacedLoop, PresentsThatDoNotWaitFallBackToTheClock) {
  PacedLoop loop(50.0);
  // Without the fallback every 1.7 ms pass would run a frame: about 5900.
  EXPECT_NEAR(loop.Run(10.0, false), 10 * kGame50, 4);
  ASSERT_EQ(loop.lines().size(), 2u);
  EXPECT_EQ(loop.lines()[0], kLocked50);
  EXPECT_EQ(loop.lines()[1],
            "pacing: vsync not holding (presents every 1.2 ms, display 50.000 Hz): by the clock");
  // The tries of vsync every five seconds fail without a line.
  EXPECT_EQ(loop.pacer().pacing_mode, 0);
}

TEST(PacedLoop, ARefusedSwapIntervalStartsByTheClock) {
  PacedLoop loop(50.0, false);
  EXPECT_NEAR(loop.Run(10.0, false), 10 * kGame50, 2);
  EXPECT_EQ(loop.lines(), (std::vector<std::string>{
                              "pacing: by the clock (display 50.000 Hz, game 50.053 Hz): no vsync "
                              "from the driver"}));
  EXPECT_EQ(loop.pacer().pacing_mode, 0);
}

TEST(PacedLoop, VsyncComesBackWhenItHoldsAgain) {
  // Three seconds in sync, four with the window minimised, then in sync.
  PacedLoop loop(50.0);
  EXPECT_NEAR(loop.Run(3.0, true), 150, 1);
  // A few frames ahead at most while a window of presents shows the failure.
  EXPECT_NEAR(loop.Run(4.0, false), 4 * kGame50, 6);
  EXPECT_NEAR(loop.Run(10.0, true), 500, 4);
  EXPECT_EQ(
      loop.lines(),
      (std::vector<std::string>{
          kLocked50,
          "pacing: vsync not holding (presents every 1.2 ms, display 50.000 Hz): by the clock",
          kLocked50}));
  EXPECT_EQ(loop.pacer().pacing_mode, 1);
  EXPECT_TRUE(loop.pacer().vsync_confirmed);
}

TEST(PresentDone, TheMedianIntervalDecidesWhetherVsyncHolds) {
  const struct {
    std::vector<double> intervals_ms;  // a window of 20 at 50 Hz (20 ms)
    bool holds;
    double failed_ms;
  } cases[] = {
      {std::vector<double>(20, 20.0), true, 0},
      {std::vector<double>(20, 40.0), true, 0},  // slow frames, but waiting
      {std::vector<double>(20, 1.0), false, 1.0},
      {std::vector<double>(20, 15.1), true, 0},
      {std::vector<double>(20, 14.9), false, 14.9},
  };
  for (const auto& c : cases) {
    Pacer pacer;
    pacer.pacing_mode = 1;
    pacer.display_rate = 50.0;
    uint64_t now = 5000;
    PresentDone(pacer, now);
    for (double ms : c.intervals_ms) {
      EXPECT_FALSE(pacer.vsync_confirmed || pacer.vsync_failed);
      now += static_cast<uint64_t>(ms * 1e6);
      PresentDone(pacer, now);
    }
    EXPECT_EQ(pacer.vsync_confirmed, c.holds) << c.intervals_ms[0];
    EXPECT_EQ(pacer.vsync_failed, !c.holds) << c.intervals_ms[0];
    EXPECT_NEAR(pacer.failed_interval_ms, c.failed_ms, 1e-6);
    if (!c.holds) {
      EXPECT_EQ(pacer.retry_at, now + 5000000000ull);
    }
  }
  // A few presents that do not wait, among many that do, decide nothing.
  Pacer pacer;
  pacer.pacing_mode = 1;
  pacer.display_rate = 50.0;
  uint64_t now = 5000;
  PresentDone(pacer, now);
  for (int i = 0; i < 20; ++i) {
    now += i < 9 ? 1000000 : 20000000;
    PresentDone(pacer, now);
  }
  EXPECT_TRUE(pacer.vsync_confirmed);
  // By the clock nothing is measured.
  Pacer by_clock;
  by_clock.pacing_mode = 0;
  by_clock.display_rate = 50.0;
  for (int i = 0; i < 40; ++i) PresentDone(by_clock, 5000 + static_cast<uint64_t>(i) * 1000);
  EXPECT_FALSE(by_clock.vsync_failed);
  EXPECT_EQ(by_clock.intervals_counted, 0);
}

TEST(CountPlayFrame, ASecondOfPlayAddsDrawnFramesAndMissedVbls) {
  struct Case {
    uint32_t drawn_per_frame_in_25;  // frames drawn: one every other frame
    uint32_t vbls;                   // accepted VBLs in the second
    bool in_play;
    int expected_seconds;
    int expected_sum;
    int expected_missed;
  };
  const Case cases[] = {
      {1, 50, true, 1, 25, 0},  // 25 frames drawn, every VBL taken
      {1, 45, true, 1, 25, 5},  // five VBLs missed
      {1, 50, false, 0, 0, 0},  // not in play: the second does not count
  };
  for (const Case& c : cases) {
    PlayStats play;
    for (int frame = 1; frame <= 50; ++frame) {
      uint32_t drawn = (frame % 2 == 0) ? c.drawn_per_frame_in_25 : 0;
      uint32_t vbl = frame <= static_cast<int>(c.vbls) ? 1 : 0;
      EXPECT_EQ(CountPlayFrame(play, frame, c.in_play, drawn, vbl), "");
    }
    EXPECT_EQ(play.seconds, c.expected_seconds);
    EXPECT_EQ(play.drawn_sum, c.expected_sum);
    EXPECT_EQ(play.missed_vbls, c.expected_missed);
    EXPECT_EQ(play.window_drawn, 0);
    EXPECT_EQ(play.window_vbls, 0);
  }
}

TEST(CountPlayFrame, OneFrameOutOfPlaySpoilsTheSecond) {
  PlayStats play;
  for (int frame = 1; frame <= 50; ++frame) CountPlayFrame(play, frame, frame != 20, 1, 1);
  EXPECT_EQ(play.seconds, 0);
  // The next second counts again.
  for (int frame = 51; frame <= 100; ++frame) CountPlayFrame(play, frame, true, 1, 1);
  EXPECT_EQ(play.seconds, 1);
  EXPECT_EQ(play.drawn_sum, 50);
}

TEST(CountPlayFrame, LogsEveryTenSecondsAndStartsAfresh) {
  PlayStats play;
  std::string line;
  for (int frame = 1; frame <= 500; ++frame) {
    // Second 3 (frames 101-150) draws only 10 frames; the others 25.
    bool second3 = frame > 100 && frame <= 150;
    uint32_t drawn = second3 ? (frame % 5 == 0 ? 1 : 0) : (frame % 2 == 0 ? 1 : 0);
    uint32_t vbls = frame == 7 ? 0 : 1;  // one VBL missed in the first second
    std::string out = CountPlayFrame(play, frame, true, drawn, vbls);
    if (frame < 500) {
      EXPECT_EQ(out, "") << frame;
    }
    if (frame == 500) line = out;
  }
  EXPECT_EQ(line,
            "frame 500: drawn 23.5 frames/s while playing, worst second 10 (10 s), VBLs missed 1");
  EXPECT_EQ(play.seconds, 0);
  EXPECT_EQ(play.worst_second, 1073741824);
  EXPECT_EQ(play.drawn_sum, 0);
  EXPECT_EQ(play.missed_vbls, 0);
}

TEST(CountPlayFrame, NoLineWithoutASecondOfPlay) {
  PlayStats play;
  std::string out;
  for (int frame = 1; frame <= 500; ++frame) out = CountPlayFrame(play, frame, false, 1, 1);
  EXPECT_EQ(out, "");
}

TEST(CountPresent, LogsRatesAndTheLongestGapEveryTenSeconds) {
  TimingStats timing;
  timing.window_start = 5000;
  uint64_t now = 5000;
  std::string line;
  int presents = 0;
  while (line.empty()) {
    // 20 ms between presents, one 70 ms gap.
    now += presents == 100 ? 70000000 : 20000000;
    timing.game_frames += 1;
    line = CountPresent(timing, now);
    ++presents;
    ASSERT_LT(presents, 1000);
  }
  EXPECT_EQ(presents, 498);
  EXPECT_EQ(line, "timing: 49.75 game frames/s, 49.75 presents/s, longest present gap 70.0 ms");
  EXPECT_EQ(timing.presents, 0);
  EXPECT_EQ(timing.game_frames, 0);
  EXPECT_EQ(timing.longest_gap, 0u);
  EXPECT_EQ(timing.window_start, now);
}

TEST(CountPresent, TheFirstPresentHasNoGap) {
  TimingStats timing;
  timing.window_start = 100;
  CountPresent(timing, 9000000000ull);
  EXPECT_EQ(timing.longest_gap, 0u);
  EXPECT_EQ(timing.presents, 1);
}

TEST(AudioRatio, NudgesTowardsFiftyMilliseconds) {
  const struct {
    uint32_t queued;
    double ratio;
  } cases[] = {{2400, 1.0},   {3000, 1.00125}, {0, 0.995},     {1200, 0.9975},
               {4800, 1.005}, {9600, 1.005},   {1800, 0.99875}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(AudioRatio(c.queued), c.ratio) << c.queued;
}

class FakeOutput : public AudioOutput {
 public:
  uint32_t queued_bytes = 0;
  int clears = 0;
  std::vector<double> ratios;
  std::vector<float> put;
  uint32_t QueuedBytes() override { return queued_bytes; }
  void Clear() override {
    ++clears;
    queued_bytes = 0;
  }
  void SetFrequencyRatio(double ratio) override { ratios.push_back(ratio); }
  void Put(const float* samples, size_t count) override {
    put.insert(put.end(), samples, samples + count);
    queued_bytes += static_cast<uint32_t>(count * 4);
  }
};

TEST(HandOffAudio, CapturesQueuesAndEmpties) {
  std::vector<float> samples = {0.5f, -0.25f, 1.0f};
  std::vector<float> capture = {0.125f};
  FakeOutput out;
  out.queued_bytes = 12000;  // 3000 samples
  HandOffAudio(samples, &capture, &out);
  EXPECT_TRUE(samples.empty());
  EXPECT_EQ(capture, (std::vector<float>{0.125f, 0.5f, -0.25f, 1.0f}));
  EXPECT_EQ(out.put, (std::vector<float>{0.5f, -0.25f, 1.0f}));
  ASSERT_EQ(out.ratios.size(), 1u);
  EXPECT_DOUBLE_EQ(out.ratios[0], 1.00125);
  EXPECT_EQ(out.clears, 0);
}

TEST(HandOffAudio, FlushesAStalledQueue) {
  const struct {
    uint32_t queued;
    int clears;
    double ratio;
  } cases[] = {{38404, 1, 0.995}, {38403, 0, 1.005}, {100000, 1, 0.995}};
  for (const auto& c : cases) {
    std::vector<float> samples(960, 0.1f);
    FakeOutput out;
    out.queued_bytes = c.queued;
    HandOffAudio(samples, nullptr, &out);
    EXPECT_EQ(out.clears, c.clears) << c.queued;
    ASSERT_EQ(out.ratios.size(), 1u);
    EXPECT_DOUBLE_EQ(out.ratios[0], c.ratio);
    EXPECT_EQ(out.put.size(), 960u);
  }
}

TEST(HandOffAudio, WithoutOutputOrCaptureTheSamplesAreDropped) {
  std::vector<float> samples(100, 0.5f);
  HandOffAudio(samples, nullptr, nullptr);
  EXPECT_TRUE(samples.empty());
}

}  // namespace
}  // namespace session
