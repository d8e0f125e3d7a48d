/*
 * Decides how many frames to look ahead, runs a copy of the machine that far and reports whether
 * its picture can be shown. Choose takes the request, Pass feeds the lag measurement before it
 * runs the copy, and Cost judges the host afterwards. A lag or limit that changes goes through
 * Apply, which alone turns them into frames_, so a measurement finished in Pass already counts for
 * that pass's copy.
 */
#include "session/run_ahead.h"

#include <algorithm>
#include <cstdio>

#include "base/log.h"
#include "settings/settings.h"
#include "st/cpu_binding.h"
#include "st/frame.h"

namespace session {

namespace {

// A measurement every five seconds of 50 Hz frames, two frames of copies
// in each pass while it runs.
constexpr int32_t kMeasureEvery = 250;
constexpr int32_t kMeasureBudget = 2;

std::string CountOf(int32_t n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); }

}  // namespace

bool RunAhead::Run(st::Machine& m, int32_t frames) {
  if (copy_) {
    *copy_ = m;
  } else {
    copy_ = std::make_unique<st::Machine>(m);
  }
  st::Machine& copy = *copy_;
  copy.trace = false;
  // The copy above brings the real machine's folder along on each call, so it is emptied again
  // before the first frame runs.
  copy.tos.save_folder.clear();
  bool ran = true;
  for (int32_t i = 0; i < frames && ran; ++i) {
    // Only the last frame's picture is shown: the ones before draw nothing.
    copy.look_ahead = i + 1 < frames;
    // With frames at 3, look_ahead goes true, true, false. A copy that stops early may not have
    // drawn, so the false result keeps shown_ off.
    ran = st::RunFrame(copy).running;
  }
  copy.audio.clear();
  st::SetCurrentMachine(&m);
  return ran;
}

std::string RunAheadLine(int32_t frames) { return "run-ahead " + CountOf(frames); }

int32_t RunAheadChoice(int32_t option) {
  if (option != -1) return option;
  const double setting = settings::GetSetting("run_ahead", 0);
  if (setting == settings::kAuto) return settings::kRunAheadAuto;
  return std::clamp(static_cast<int32_t>(setting), 0, settings::kMaxRunAhead);
}

std::string CountStepCost(HostBudget& budget, int32_t ahead, double cost_ms, double frame_time_ms) {
  if (ahead <= 0 || frame_time_ms <= 0) return {};
  budget.costs_ms[budget.counted++] = cost_ms;
  if (budget.counted < kCostWindow) return {};
  budget.counted = 0;
  double sorted[kCostWindow];
  std::copy(budget.costs_ms, budget.costs_ms + kCostWindow, sorted);
  // Partial sorting, on a copy, puts the upper median at index 25 of 50, so a few slow passes
  // cannot lower the limit. At 20 ms a frame the bound is 16 ms: a median of 16.5 with 3 frames
  // ahead makes the limit 2.
  std::nth_element(sorted, sorted + kCostWindow / 2, sorted + kCostWindow);
  const double median = sorted[kCostWindow / 2];
  if (median <= 0.8 * frame_time_ms) return {};
  budget.limit = std::min(budget.limit, ahead - 1);
  char line[160];
  std::snprintf(line, sizeof line, "run-ahead down to %s: a frame step takes %.1f ms of %.1f ms",
                CountOf(budget.limit).c_str(), median, frame_time_ms);
  return line;
}

void RunAheadControl::Choose(int32_t choice, bool restart) {
  if (restart) {
    lag_ = 0;
    next_measure_ = 0;
    budget_ = {};
    frames_ = 0;
    shown_ = false;
  }
  automatic_ = choice == settings::kRunAheadAuto;
  fixed_ = automatic_ ? 0 : std::clamp(choice, 0, settings::kMaxRunAhead);
  Apply();
}

void RunAheadControl::Apply() {
  // A lag of 3 gives 2 frames; an unknown lag of 0 gives -1, clamped to 0. The limit does not
  // touch a fixed choice.
  const int32_t frames = automatic_ ? std::clamp(lag_ - 1, 0, budget_.limit) : fixed_;
  if (frames != frames_ && (frames > 0 || automatic_))
    base::Log("%s", RunAheadLine(frames).c_str());
  frames_ = frames;
}

void RunAheadControl::Pass(st::Machine& m, int32_t frame, bool run) {
  if (automatic_ && run) {
    if (!meter_.Busy() && frame >= next_measure_) meter_.Begin(m);
    if (meter_.Step(m, kMeasureBudget)) {
      next_measure_ = frame + kMeasureEvery;
      // No input changed the picture (a still screen): the last answer stands.
      const int32_t lag = meter_.Lag();
      if (lag > 0 && lag != lag_)
        base::Log("run-ahead auto: the game answers in %s", CountOf(lag).c_str());
      if (lag > 0) lag_ = lag;
      Apply();
    }
  }
  shown_ = run && frames_ > 0 && copy_.Run(m, frames_);
}

void RunAheadControl::Cost(double cost_ms, double frame_time_ms) {
  if (!automatic_) return;
  const std::string line = CountStepCost(budget_, frames_, cost_ms, frame_time_ms);
  if (line.empty()) return;
  base::Log("%s", line.c_str());
  Apply();
}

}  // namespace session
