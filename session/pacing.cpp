#include "session/pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace session {

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

constexpr uint64_t kNsPerSecond = 1000000000ull;
// Clock pacing sleeps at most this long before the loop polls events again.
constexpr double kMaxWaitSeconds = 0.02;
// A backlog larger than this many frames is dropped, not caught up.
constexpr double kMaxBacklogFrames = 6;
constexpr int kMaxFramesPerPass = 3;
// Locked to vsync, the game runs at most this many frames ahead of the clock.
constexpr double kMaxFramesAhead = 2;
// Vsync holds when presents come at least this share of the refresh period
// apart (the median of a window); a driver that ignores the swap interval
// presents far faster than the display refreshes.
constexpr double kVsyncHoldingShare = 0.75;
// After vsync failed, the pacer goes by the clock this long before trying it
// again (the window may have been minimised, or the driver's setting changed).
constexpr uint64_t kVsyncRetryNs = 5 * kNsPerSecond;

}  // namespace

int32_t PacingMode(double display_rate, double game_rate) {
  if (!(display_rate > 0) || !(game_rate > 0)) return 0;
  double n = std::round(display_rate / game_rate);
  if (n < 1) return 0;
  // A display within 0.5 % of a whole multiple of the game rate can carry
  // the game at n refreshes per frame without visible drift.
  if (std::fabs(display_rate / n - game_rate) <= game_rate * 0.005) return static_cast<int32_t>(n);
  return 0;
}

void StartPacing(SessionPacing& pacing, uint64_t now_ns) {
  pacing.pacer = Pacer{};
  pacing.pacer.pacing_start = now_ns;
  pacing.play = PlayStats{};
  pacing.timing = TimingStats{};
  pacing.timing.window_start = now_ns;
}

PaceResult Pace(Pacer& pacer, Clock& clock, double game_rate, double display_rate) {
  PaceResult result;
  const int32_t wanted = PacingMode(display_rate, game_rate);
  int32_t mode = wanted;
  uint64_t now = clock.NowNs();
  double elapsed = static_cast<double>(now - pacer.pacing_start) / 1e9;
  pacer.display_rate = display_rate;
  if (!pacer.swap_interval_set) mode = 0;
  if (mode > 0 && pacer.vsync_failed) {
    if (now >= pacer.retry_at) {
      // Try vsync again; its log line waits until a window confirms it.
      pacer.vsync_failed = false;
      pacer.vsync_trial = true;
    } else {
      mode = 0;
    }
  }
  if (mode != pacer.pacing_mode) {
    const bool fell_back = mode == 0 && pacer.pacing_mode > 0 && pacer.vsync_failed;
    if (fell_back && !pacer.vsync_trial) {
      result.log_line = Format(
          "pacing: vsync not holding (presents every %.1f ms, display %.3f Hz): by the clock",
          pacer.failed_interval_ms, display_rate);
    } else if (!fell_back && !(mode > 0 && pacer.vsync_trial)) {
      const bool refused = mode == 0 && wanted > 0 && !pacer.swap_interval_set;
      result.log_line = Format("pacing: %s (display %.3f Hz, game %.3f Hz)%s",
                               mode > 0 ? "locked to vsync" : "by the clock", display_rate,
                               game_rate, refused ? ": no vsync from the driver" : "");
    }
    if (fell_back) pacer.vsync_trial = false;
    pacer.refresh_counter = 0;
    pacer.game_clock = game_rate * elapsed;
    pacer.pacing_mode = mode;
    pacer.vsync_confirmed = false;
    pacer.vsync_window_held = false;
    pacer.last_present = 0;
    pacer.intervals_counted = 0;
  }
  if (mode > 0) {
    if (pacer.vsync_trial && pacer.vsync_confirmed) {
      pacer.vsync_trial = false;
      result.log_line = Format("pacing: locked to vsync (display %.3f Hz, game %.3f Hz)",
                               display_rate, game_rate);
    }
    // The present with vsync on paces the loop: one frame every n passes.
    result.frames = pacer.refresh_counter % static_cast<uint32_t>(mode) == 0 ? 1 : 0;
    pacer.refresh_counter += 1;
    // The game may not run ahead of the clock, so the presents that show
    // vsync failing cost no game time. A display within the lock's
    // tolerance but faster than the game drifts ahead slowly: each window
    // that holds starts the clock afresh, and the drift never reaches the
    // limit.
    if (pacer.vsync_window_held) {
      pacer.vsync_window_held = false;
      pacer.game_clock = game_rate * elapsed;
    }
    if (pacer.game_clock - game_rate * elapsed >= kMaxFramesAhead) result.frames = 0;
    return result;
  }
  double due = game_rate * elapsed;
  if (due - pacer.game_clock > kMaxBacklogFrames) pacer.game_clock = due;
  double behind = std::trunc(due - pacer.game_clock);
  if (behind >= 1) {
    result.frames = static_cast<int>(std::min<double>(behind, kMaxFramesPerPass));
    return result;
  }
  double wait = (pacer.game_clock + 1 - due) / game_rate;
  if (wait > 0) {
    // Rounded up: a wait below a nanosecond still lets the clock move on.
    clock.DelayNs(static_cast<uint64_t>(std::ceil(std::min(wait, kMaxWaitSeconds) * 1e9)));
  }
  result.waited = true;
  return result;
}

void PresentDone(Pacer& pacer, uint64_t now_ns) {
  if (pacer.pacing_mode <= 0 || !(pacer.display_rate > 0)) {
    pacer.last_present = 0;
    return;
  }
  if (pacer.last_present != 0 && now_ns >= pacer.last_present)
    pacer.intervals[pacer.intervals_counted++] = now_ns - pacer.last_present;
  pacer.last_present = now_ns;
  if (pacer.intervals_counted < kVsyncWindow) return;
  pacer.intervals_counted = 0;
  // The median: a present that misses a refresh, or a few that a driver
  // queues without waiting, do not decide.
  uint64_t* middle = pacer.intervals + kVsyncWindow / 2;
  std::nth_element(pacer.intervals, middle, pacer.intervals + kVsyncWindow);
  const double median = static_cast<double>(*middle);
  const double period = 1e9 / pacer.display_rate;
  if (median < period * kVsyncHoldingShare) {
    pacer.vsync_failed = true;
    pacer.vsync_confirmed = false;
    pacer.failed_interval_ms = median / 1e6;
    pacer.retry_at = now_ns + kVsyncRetryNs;
  } else {
    pacer.vsync_confirmed = true;
    pacer.vsync_window_held = true;
  }
}

void FrameRan(SessionPacing& pacing) {
  pacing.pacer.game_clock += 1;
  pacing.timing.game_frames += 1;
}

std::string CountPlayFrame(PlayStats& play, int32_t frame_count, bool in_play, uint32_t drawn,
                           uint32_t vbls) {
  std::string line;
  play.window_drawn += static_cast<int32_t>(drawn);
  play.window_vbls += static_cast<int32_t>(vbls);
  if (frame_count % 50 != 0) {
    play.all_in_play = play.all_in_play && in_play;
    return line;
  }
  // A second counts only when the game was in play for all of it.
  if (play.all_in_play && in_play) {
    play.missed_vbls += std::max(0, 50 - play.window_vbls);
    play.drawn_sum += play.window_drawn;
    play.worst_second = std::min(play.worst_second, play.window_drawn);
    play.seconds += 1;
  }
  play.window_drawn = 0;
  play.all_in_play = true;
  if (frame_count % 500 == 0 && play.seconds > 0) {
    line = Format(
        "frame %d: drawn %.1f frames/s while playing, worst second %d (%d s), "
        "VBLs missed %d",
        frame_count, static_cast<double>(play.drawn_sum) / play.seconds, play.worst_second,
        play.seconds, play.missed_vbls);
    play.worst_second = 1073741824;
    play.drawn_sum = 0;
    play.seconds = 0;
    play.missed_vbls = 0;
  }
  play.window_vbls = 0;
  return line;
}

std::string CountPresent(TimingStats& timing, uint64_t now_ns) {
  std::string line;
  if (timing.previous_present != 0 && now_ns >= timing.previous_present)
    timing.longest_gap = std::max(timing.longest_gap, now_ns - timing.previous_present);
  timing.previous_present = now_ns;
  timing.presents += 1;
  if (now_ns >= timing.window_start && now_ns - timing.window_start >= 10 * kNsPerSecond) {
    double seconds = static_cast<double>(now_ns - timing.window_start) / 1e9;
    line = Format("timing: %.2f game frames/s, %.2f presents/s, longest present gap %.1f ms",
                  timing.game_frames / seconds, timing.presents / seconds,
                  static_cast<double>(timing.longest_gap) / 1e6);
    timing.presents = 0;
    timing.game_frames = 0;
    timing.longest_gap = 0;
    timing.window_start = now_ns;
  }
  return line;
}

double AudioRatio(uint32_t queued_samples) {
  double ratio = 1.0 + (static_cast<double>(queued_samples) - 2400.0) / 2400.0 * 0.005;
  return std::clamp(ratio, 0.995, 1.005);
}

void HandOffAudio(std::vector<float>& samples, std::vector<float>* capture, AudioOutput* output,
                  float gain) {
  if (capture) capture->insert(capture->end(), samples.begin(), samples.end());
  if (output) {
    uint32_t queued = output->QueuedBytes();
    uint32_t queued_samples = 0;
    // More than 200 ms queued: the device stalled; start the queue afresh.
    if (queued >= 38404) {
      output->Clear();
    } else {
      queued_samples = queued / 4;
    }
    output->SetFrequencyRatio(AudioRatio(queued_samples));
    if (gain != 1.0f) {
      for (float& sample : samples) sample *= gain;
    }
    if (!samples.empty()) output->Put(samples.data(), samples.size());
  }
  samples.clear();
}

double FrameTimeMs(const Pacer& pacer, double game_rate) {
  if (pacer.pacing_mode > 0 && pacer.display_rate > 0) return 1000.0 / pacer.display_rate;
  return game_rate > 0 ? 1000.0 / game_rate : 0;
}

}  // namespace session
