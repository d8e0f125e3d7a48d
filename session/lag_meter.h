// How many frames the game takes from an input to a changed picture,
// measured on copies of the machine: one copy runs on with the input the
// machine holds, another with one input of a fixed set held, and the first
// frame whose pictures differ is the game's answer. The inputs are the ones
// every game of the machine reads in some way: joystick 1's four directions
// and fire, a mouse move and the left mouse button. The quickest answer of
// them counts. A game that works on every other frame answers one frame
// sooner or later by when the input comes, so the measurement is made from
// two frames in a row and the later of the two answers counts: the answer
// the player can count on.
//
// A measurement is spread over many calls of Step, a few frames each, so no
// frame of play pays for all of it. The real machine is never run: the
// copies make no sound that is kept and save no files, and what the game's
// hooks keep lives in each copy.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "st/machine.h"

namespace session {

// Frames watched after an input: a game that answers later is not measured.
inline constexpr int32_t kLagHorizon = 8;
// Frames in a row a measurement starts from.
inline constexpr int32_t kLagRounds = 2;

// One input held on a copy, before each of its frames.
struct LagProbe {
  bool joystick = false;  // the joystick 1 state below; else the mouse
  uint8_t stick = 0;      // bits 0 up, 1 down, 2 left, 3 right, 7 fire
  int mouse_dx = 0;       // ST mouse steps per frame
  uint8_t mouse_buttons = 0;
};

// The inputs tried, in order.
const std::vector<LagProbe>& LagProbes();

// Applies a probe to a machine before one of its frames.
void HoldProbe(st::Machine& m, const LagProbe& probe);

class LagMeter {
 public:
  // Starts a measurement from the machine as it is now, between frames. A
  // measurement under way is dropped.
  void Begin(const st::Machine& m);
  bool Busy() const { return phase_ != Phase::kIdle; }
  // Runs up to `budget` frames of copies; true when the measurement ended in
  // this call. `m` is the current machine again afterwards.
  bool Step(st::Machine& m, int32_t budget);
  // The last finished measurement: the frames the quickest answer took
  // (1 .. kLagHorizon: the picture of the first frame run after the input
  // changed is 1), the later of the rounds', or 0 when no input changed the
  // picture.
  int32_t Lag() const { return lag_; }

 private:
  enum class Phase { kIdle, kReference, kProbe };
  // Starts the copy afresh from the start of the measurement.
  void StartRound();
  void StartCopy();
  void NextProbe();
  void Finish();

  Phase phase_ = Phase::kIdle;
  std::unique_ptr<st::Machine> start_;  // the machine when the round began
  std::unique_ptr<st::Machine> next_;   // the machine one frame later: the next round's start
  std::unique_ptr<st::Machine> copy_;   // the copy running now
  int32_t round_ = 0;
  std::vector<std::vector<uint32_t>> reference_;  // each picture without the input
  size_t probe_ = 0;                              // the probe the copy holds
  int32_t ran_ = 0;                               // frames the copy has run
  int32_t best_ = 0;                              // the quickest answer so far; 0: none
  int32_t rounds_lag_ = 0;                        // the latest answer of the rounds so far
  int32_t lag_ = 0;
};

}  // namespace session
