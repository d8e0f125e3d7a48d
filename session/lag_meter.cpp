#include "session/lag_meter.h"

#include <algorithm>
#include <utility>

#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/wiring.h"

namespace session {

const std::vector<LagProbe>& LagProbes() {
  static const std::vector<LagProbe> probes = {
      {true, 0x01, 0, 0}, {true, 0x02, 0, 0}, {true, 0x04, 0, 0}, {true, 0x08, 0, 0},
      {true, 0x80, 0, 0}, {false, 0, 8, 0},   {false, 0, 0, 2},
  };
  return probes;
}

void HoldProbe(st::Machine& m, const LagProbe& probe) {
  if (probe.joystick) {
    st::JoystickEvent(m, 1, probe.stick);
  } else {
    st::MouseEvent(m, probe.mouse_dx, 0, probe.mouse_buttons);
  }
}

namespace {

// Whether holding the probe differs from what the machine holds: a
// direction already held is no new input.
bool Differs(const st::Machine& m, const LagProbe& probe) {
  if (probe.joystick) return m.acia.joy_state[1] != probe.stick;
  // With the mouse off the IKBD reports nothing of it.
  if (!m.acia.mouse_on) return false;
  return probe.mouse_dx != 0 || probe.mouse_buttons != m.acia.mouse_buttons;
}

}  // namespace

namespace {

void CopyInto(std::unique_ptr<st::Machine>& to, const st::Machine& from) {
  if (to) {
    *to = from;
  } else {
    to = std::make_unique<st::Machine>(from);
  }
}

}  // namespace

void LagMeter::Begin(const st::Machine& m) {
  CopyInto(start_, m);
  // Silent: nothing it does is logged or saved, and every line is drawn.
  start_->trace = false;
  start_->tos.save_folder.clear();
  start_->look_ahead = false;
  start_->audio.clear();
  round_ = 0;
  rounds_lag_ = 0;
  StartRound();
}

void LagMeter::StartRound() {
  reference_.clear();
  best_ = 0;
  phase_ = Phase::kReference;
  StartCopy();
}

void LagMeter::StartCopy() {
  CopyInto(copy_, *start_);
  ran_ = 0;
}

void LagMeter::NextProbe() {
  if (phase_ == Phase::kReference) {
    phase_ = Phase::kProbe;
    probe_ = 0;
  } else {
    ++probe_;
  }
  const std::vector<LagProbe>& probes = LagProbes();
  while (probe_ < probes.size() && !Differs(*start_, probes[probe_])) ++probe_;
  // Nothing quicker than one frame can be found.
  if (probe_ >= probes.size() || best_ == 1) {
    Finish();
    return;
  }
  StartCopy();
}

void LagMeter::Finish() {
  rounds_lag_ = std::max(rounds_lag_, best_);
  if (++round_ < kLagRounds && next_) {
    std::swap(start_, next_);
    StartRound();
    return;
  }
  lag_ = rounds_lag_;
  phase_ = Phase::kIdle;
  reference_.clear();
}

bool LagMeter::Step(st::Machine& m, int32_t budget) {
  if (phase_ == Phase::kIdle) return false;
  bool finished = false;
  for (int32_t i = 0; i < budget && !finished; ++i) {
    st::Machine& copy = *copy_;
    if (phase_ == Phase::kProbe) HoldProbe(copy, LagProbes()[probe_]);
    const bool running = st::RunFrame(copy).running;
    copy.audio.clear();
    ++ran_;
    if (phase_ == Phase::kReference) {
      reference_.push_back(copy.frame);
      if (ran_ == 1 && round_ + 1 < kLagRounds) {
        CopyInto(next_, copy);
      }
      // A program that ends gives nothing to measure against.
      if (!running) {
        phase_ = Phase::kIdle;
        lag_ = 0;
      } else if (ran_ == kLagHorizon) {
        NextProbe();
      }
    } else {
      const size_t shown = static_cast<size_t>(ran_ - 1);
      const bool answered = shown < reference_.size() && copy.frame != reference_[shown];
      if (answered) best_ = ran_;
      // Only a quicker answer than the best so far counts.
      const int32_t limit = best_ > 0 ? best_ - 1 : kLagHorizon;
      if (answered || !running || ran_ >= limit) NextProbe();
    }
    finished = phase_ == Phase::kIdle;
  }
  st::SetCurrentMachine(&m);
  return finished;
}

}  // namespace session
