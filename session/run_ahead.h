// Run-ahead: the picture of a few frames later than the game has run, so
// the player sees the effect of an input sooner. Each frame the real machine
// runs its one frame; a copy of it then runs `frames` frames further with
// the input the machine holds, and the copy's picture is shown. The sound
// and everything the game does come from the real machine only: the copy
// makes no sound and saves no files, and the game's own state its hooks
// change is the copy's (it lives in the machine).
//
// The number of frames is fixed (1 to 4) or, with `auto`, the game's own
// answer time less one, measured now and then on copies (lag_meter.h) and
// lowered when the host no longer keeps up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "session/lag_meter.h"
#include "session/rewind.h"
#include "settings/options.h"
#include "st/machine.h"

namespace session {

class RunAhead {
 public:
  // Runs the copy; false when it stopped on the way (the real picture is
  // then the one to show). `m` is the current machine again afterwards.
  bool Run(st::Machine& m, int32_t frames);
  // The copy's picture after the last Run.
  const std::vector<uint32_t>& Picture() const { return copy_->frame; }

 private:
  // Kept between frames: assigning keeps the RAM block, so each frame's
  // copy is two memcpy and no allocation.
  std::unique_ptr<st::Machine> copy_;
};

// "run-ahead 1 frame", "run-ahead 3 frames".
std::string RunAheadLine(int32_t frames);

// What the run asks for: the option's value, else the `run_ahead` setting
// (0 to kMaxRunAhead, or settings::kAuto).
int32_t RunAheadChoice(int32_t option);

// Whether the host keeps up with running ahead: the cost of each pass's
// frame steps (the machine's frames, the copy ahead, the measurement)
// against the time the display gives one pass.
inline constexpr int32_t kCostWindow = 50;  // passes judged at a time
struct HostBudget {
  int32_t limit = settings::kMaxRunAhead;  // the most frames ahead allowed
  int32_t counted = 0;
  double costs_ms[kCostWindow] = {};
};
// Counts one pass that ran `ahead` frames ahead (cost_ms: per machine frame
// of the pass). When the median of a window of passes running ahead needs
// more than 80 % of `frame_time_ms`, the limit steps down to one frame less
// than `ahead`, and the line saying so is returned (empty: no change).
std::string CountStepCost(HostBudget& budget, int32_t ahead, double cost_ms, double frame_time_ms);

// Run-ahead for one session: the chosen number of frames, the measurement
// for `auto`, and the copy whose picture is shown.
class RunAheadControl {
 public:
  // A fixed number of frames (0 to kMaxRunAhead) or kRunAheadAuto; logs the
  // number when it changes. `restart`: a new session (measured afresh).
  void Choose(int32_t choice, bool restart);
  // Once per pass, after its frame steps (`frame`: frames run): measures
  // when due and runs the copy when `run` (no copy while rewinding or at
  // the end).
  void Pass(st::Machine& m, int32_t frame, bool run);
  // After a paced pass: the cost of its frame steps (see CountStepCost).
  void Cost(double cost_ms, double frame_time_ms);
  // The picture the player sees: the copy's, or the machine's own.
  const std::vector<uint32_t>& Shown(const st::Machine& m) const {
    return shown_ ? copy_.Picture() : m.frame;
  }
  int32_t Frames() const { return frames_; }

 private:
  void Apply();

  bool automatic_ = false;
  int32_t fixed_ = 0;   // frames when not automatic
  int32_t frames_ = 0;  // frames ahead now
  int32_t lag_ = 0;     // the game's measured answer; 0: not known
  int32_t next_measure_ = 0;
  LagMeter meter_;
  HostBudget budget_;
  RunAhead copy_;
  bool shown_ = false;
};

}  // namespace session
