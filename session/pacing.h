// Where the emulated machine meets the PC's clocks: the pacer that decides
// how many 50 Hz machine frames a pass of the session loop runs, the audio
// hand-off that keeps the device queue near 50 ms, and the two statistics the
// session logs (frames drawn per second of play; game frames and presents per
// second of wall time).
//
// Everything here takes host time and the display rate as inputs, so it runs
// the same against SDL's clock and against a test's fake clock. Functions
// that have something to report return the finished log line (empty: none);
// the session writes it to the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace session {

// Host time: a nanosecond counter and a precise sleep.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t NowNs() = 0;
  virtual void DelayNs(uint64_t ns) = 0;
};

// Present intervals measured at a time when judging whether vsync holds.
inline constexpr int kVsyncWindow = 20;

// Pacer state of one session.
struct Pacer {
  uint64_t pacing_start = 0;
  int32_t pacing_mode = -1;      // -1 none yet, 0 by the clock, n locked to vsync
  uint32_t refresh_counter = 0;  // passes counted in vsync mode
  double game_clock = 0;         // game frames the clock has accounted for
  // Whether vsync paces the loop is measured, not trusted: a driver may
  // refuse the swap interval or ignore it (forced off in its settings, a
  // minimised window), and then presents return at once.
  bool swap_interval_set = true;   // the presenter got a swap interval of 1
  bool vsync_confirmed = false;    // a window of presents waited for the refresh
  bool vsync_window_held = false;  // the last window did; not yet seen by Pace
  bool vsync_trial = false;        // back in vsync after a fallback, not yet confirmed
  bool vsync_failed = false;       // not holding: by the clock until `retry_at`
  uint64_t retry_at = 0;
  double display_rate = 0;        // as the last Pace saw it
  double failed_interval_ms = 0;  // the median present interval that failed
  uint64_t last_present = 0;      // 0: none yet in this stretch of vsync pacing
  int32_t intervals_counted = 0;
  uint64_t intervals[kVsyncWindow] = {};
};

// Play statistics: frames the game drew per second while in play.
struct PlayStats {
  bool all_in_play = true;
  int32_t window_drawn = 0;
  int32_t window_vbls = 0;
  int32_t drawn_sum = 0;
  int32_t worst_second = 1073741824;
  int32_t seconds = 0;
  int32_t missed_vbls = 0;
};

// Timing statistics: game frames and presents per second of wall time.
struct TimingStats {
  uint64_t window_start = 0;
  uint64_t previous_present = 0;  // 0 before the first present
  uint64_t longest_gap = 0;
  int32_t presents = 0;
  int32_t game_frames = 0;
};

struct SessionPacing {
  Pacer pacer;
  PlayStats play;
  TimingStats timing;
};

// What one call of Pace decided.
struct PaceResult {
  int frames = 0;        // machine frames to run in this pass (0..3)
  bool waited = false;   // the pacer slept: the pass ends without frames
  std::string log_line;  // "pacing: ..." when the mode changed
};

// The pacer's mode for a display rate (0 when unknown) and a game rate:
// n >= 1 refreshes per game frame when locked to vsync, else 0.
int32_t PacingMode(double display_rate, double game_rate);

void StartPacing(SessionPacing& pacing, uint64_t now_ns);
// Called once per pass of a paced (not headless) run.
PaceResult Pace(Pacer& pacer, Clock& clock, double game_rate, double display_rate);
// Right after every present of a paced run: measures the intervals between
// presents while locked to vsync. When the median of a window of them is well
// below the display's refresh period, vsync is not holding and the pacer goes
// by the clock, trying vsync again a few seconds later.
void PresentDone(Pacer& pacer, uint64_t now_ns);
// The time one pass may take and still keep up: one refresh when locked to
// vsync, else one game frame.
double FrameTimeMs(const Pacer& pacer, double game_rate);
// At the start of every frame step.
void FrameRan(SessionPacing& pacing);
// After every frame step, with the frame count after it, the in-play test
// and the frame's screen flips and accepted VBLs.
std::string CountPlayFrame(PlayStats& play, int32_t frame_count, bool in_play, uint32_t drawn,
                           uint32_t vbls);
// Right after every present.
std::string CountPresent(TimingStats& timing, uint64_t now_ns);

// The audio device as the hand-off sees it.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual uint32_t QueuedBytes() = 0;
  virtual void Clear() = 0;
  virtual void SetFrequencyRatio(double ratio) = 0;
  virtual void Put(const float* samples, size_t count) = 0;
};

// The resampling ratio that nudges the queue towards 2400 samples (50 ms).
double AudioRatio(uint32_t queued_samples);

// Appends the samples to the capture when there is one, queues them on the
// output when there is one, multiplied by `gain` (the capture keeps them as
// the game made them), and empties them.
void HandOffAudio(std::vector<float>& samples, std::vector<float>* capture, AudioOutput* output,
                  float gain = 1.0f);

}  // namespace session
