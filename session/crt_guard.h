// Whether the CRT post-process steps aside because presenting cannot keep up
// with the game on this machine (software OpenGL, a weak GPU): the presents
// of the first seconds with the CRT on are timed, and when a typical one
// takes longer than a game frame the picture is drawn plainly for the rest
// of the run, with a log line and a few seconds of a line over the picture.
// The crt setting is left as it is; F9 turns the CRT back on for the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "present/crt.h"

namespace session {

// One present drawn with the CRT on: when it was made and how long the
// drawing took (upload to finished picture, without the swap, which may
// wait for the display).
struct CrtPresent {
  uint64_t at_ms = 0;
  double cost_ms = 0;
};

enum class CrtVerdict { kUndecided, kKeep, kStepAside };

struct CrtJudgement {
  CrtVerdict verdict = CrtVerdict::kUndecided;
  double frame_ms = 0;  // the median cost judged
};

// Presents in the first moments after the CRT starts are not counted (the
// driver compiles shaders and sets up its buffers on first use); those made
// over the following seconds are judged, once there are enough of them.
inline constexpr uint64_t kCrtWarmUpMs = 1500;
inline constexpr uint64_t kCrtMeasureMs = 2000;
inline constexpr size_t kCrtMinPresents = 10;

// `presents` in the order made, the first being the first with the CRT on;
// `game_rate` in frames a second. Steps aside when the median cost of the
// presents measured exceeds a game frame (fewer presents a second than the
// game makes frames); undecided until the measuring time has passed with
// enough presents in it.
CrtJudgement JudgeCrtPresents(const std::vector<CrtPresent>& presents, double game_rate);

// The session's side: collects the timings, applies the verdict to the
// run's CRT once, and keeps the line over the picture.
class CrtGuard {
 public:
  static constexpr uint64_t kShowMs = 6000;

  // Whether the present about to be made is timed: the CRT is drawn and
  // neither a verdict nor the player (F9) has settled it for the run.
  bool Measuring(const present::Crt& crt) const;
  // After a timed present; returns the log line when the CRT steps aside.
  std::string Presented(present::Crt& crt, const CrtPresent& present, double game_rate);
  // The line over the picture at `now_ms`, if any: for a few seconds after
  // the CRT stepped aside, until F9 brings it back.
  std::optional<std::string> Text(const present::Crt& crt, uint64_t now_ms) const;

 private:
  std::vector<CrtPresent> presents_;
  uint64_t show_until_ = 0;
};

}  // namespace session
