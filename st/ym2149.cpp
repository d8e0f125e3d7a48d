#include "st/ym2149.h"

#include <algorithm>
#include <cstdint>

namespace st {

namespace {

constexpr double kEpsilon = 1e-9;
// One-pole DC-removal filter: fraction of the difference taken per sample.
constexpr double kDcCoefficient = 0.0005;

constexpr std::array<double, 32> MakeVolumeTable() {
  constexpr std::array<int, 32> k = {0,     0,     305,   506,   718,   915,   1114,  1312,
                                     1597,  1946,  2298,  2647,  3181,  3823,  4460,  5097,
                                     6063,  7280,  8503,  9731,  11578, 13864, 16147, 18422,
                                     21871, 26242, 30630, 35024, 41626, 49676, 57666, 65535};
  std::array<double, 32> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = k[i] / 65535.0;
  return table;
}

uint32_t Period(const Ym2149& ym, int low_reg) {
  uint32_t p = ym.regs[low_reg] + 256u * ym.regs[low_reg + 1];
  return p == 0 ? 1 : p;
}

}  // namespace

const std::array<double, 32> kYmVolumeTable = MakeVolumeTable();

void YmWrite(Ym2149& ym, int reg, uint8_t value) {
  reg &= 15;
  ym.regs[reg] = value & kYmWriteMask[reg];
  if (reg == 13) {
    ym.env_counter = 0;
    ym.env_step = 0;
    ym.env_holding = 0;
    ym.env_invert = 0;
  }
}

uint8_t YmRead(const Ym2149& ym, int reg) { return ym.regs[reg & 15]; }

void YmReset(Ym2149& ym) {
  ym.regs.fill(0);
  ym.regs[7] = 0xFF;
  ym.noise_lfsr = 1;
  ym.env_holding = 1;
}

void SetSampleRate(Ym2149& ym, double rate) {
  if (rate > 0) ym.ticks_per_sample = ym.clock / rate;
}

uint32_t EnvelopeLevel(const Ym2149& ym) {
  if (ym.env_holding) return ym.env_hold_level;
  bool attack = (ym.regs[13] & 4) != 0;
  return (attack != (ym.env_invert != 0)) ? ym.env_step : 31 - ym.env_step;
}

namespace {

// What the registers say, decoded once per Generate call (the registers do
// not change inside one).
struct Decoded {
  std::array<uint32_t, 3> tone_period;
  uint32_t noise_period;
  uint32_t env_period;
  std::array<bool, 3> tone_off;      // mixer bits 0-2
  std::array<bool, 3> noise_off;     // mixer bits 3-5
  std::array<bool, 3> use_envelope;  // amplitude bit 4
  std::array<double, 3> fixed;       // table level of a fixed amplitude
};

Decoded Decode(const Ym2149& ym) {
  Decoded d;
  for (int i = 0; i < 3; ++i) {
    d.tone_period[i] = Period(ym, 2 * i);
    d.tone_off[i] = (ym.regs[7] >> i) & 1;
    d.noise_off[i] = (ym.regs[7] >> (i + 3)) & 1;
    d.use_envelope[i] = (ym.regs[8 + i] & 0x10) != 0;
    d.fixed[i] = kYmVolumeTable[2u * (ym.regs[8 + i] & 15) + 1];
  }
  d.noise_period = ym.regs[6] == 0 ? 1 : ym.regs[6];
  d.env_period = Period(ym, 11);
  return d;
}

inline double MixDecoded(const Ym2149& ym, const Decoded& d) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    const bool open = (d.tone_off[i] || ym.tone_out[i]) && (d.noise_off[i] || ym.noise_out);
    if (open) sum += d.use_envelope[i] ? kYmVolumeTable[EnvelopeLevel(ym)] : d.fixed[i];
  }
  return sum / 3.0;
}

// One step; true when an output the mixer reads may have changed.
inline bool StepDecoded(Ym2149& ym, const Decoded& d) {
  bool changed = false;
  for (int i = 0; i < 3; ++i) {
    if (++ym.tone_counter[i] >= d.tone_period[i]) {
      ym.tone_counter[i] = 0;
      ym.tone_out[i] ^= 1;
      changed = true;
    }
  }

  ym.noise_half ^= 1;
  if (ym.noise_half == 0 && ++ym.noise_counter >= d.noise_period) {
    ym.noise_counter = 0;
    const uint32_t old = ym.noise_lfsr;
    ym.noise_lfsr = (old >> 1) + (((old ^ (old >> 3)) & 1) << 16);
    ym.noise_out = ym.noise_lfsr & 1;
    changed = true;
  }

  if (!ym.env_holding && ++ym.env_counter >= d.env_period) {
    ym.env_counter = 0;
    changed = true;
    if (++ym.env_step >= 32) {
      const uint8_t shape = ym.regs[13];
      const bool hold = shape & 1, alt = shape & 2, att = shape & 4, cont = shape & 8;
      if (!cont) {
        ym.env_holding = 1;
        ym.env_hold_level = 0;
      } else if (hold) {
        ym.env_holding = 1;
        ym.env_hold_level = (alt != att) ? 31 : 0;
      } else {
        ym.env_step = 0;
        if (alt) ym.env_invert ^= 1;
      }
    }
  }
  return changed;
}

}  // namespace

double Mix(const Ym2149& ym) { return MixDecoded(ym, Decode(ym)); }

void Step(Ym2149& ym) { StepDecoded(ym, Decode(ym)); }

namespace {

constexpr uint32_t kNever = UINT32_MAX;

// Steps up to and including the next one at which a counter reaches its
// period (1 when a shortened period has left it at or beyond).
uint32_t StepsToPeriod(uint32_t counter, uint32_t period) {
  return counter < period ? period - counter : 1u;
}

// Generate's working form of the counters: for each tone, the noise and the
// envelope, the step (counted from the start of the call) at which it next
// changes what the mixer reads. A run of quiet steps is then one addition,
// and the next change is looked for again only after one; the chip's own
// counters are worked out again when the call ends. (One call would need
// hours of chip time for the step count to reach kNever.)
struct Countdown {
  uint32_t now = 0;  // steps taken in this call
  std::array<uint32_t, 3> tone_due;
  uint32_t noise_due;
  uint32_t env_due;  // kNever while the envelope holds
  uint32_t next_due;
  std::array<bool, 3> tone_reset = {false, false, false};
  bool noise_reset = false;
  bool env_reset = false;

  Countdown(const Ym2149& ym, const Decoded& d) {
    for (int i = 0; i < 3; ++i) tone_due[i] = StepsToPeriod(ym.tone_counter[i], d.tone_period[i]);
    // The noise counter moves on every second step (when noise_half
    // returns to 0).
    noise_due =
        (ym.noise_half ? 1u : 2u) + 2u * (StepsToPeriod(ym.noise_counter, d.noise_period) - 1);
    env_due = ym.env_holding ? kNever : StepsToPeriod(ym.env_counter, d.env_period);
    FindNext();
  }

  void FindNext() {
    next_due = std::min(
        std::min(std::min(tone_due[0], tone_due[1]), std::min(tone_due[2], noise_due)), env_due);
  }

  // Steps from now up to and including the next one that changes an output.
  uint32_t StepsToChange() const { return next_due - now; }

  // Advances `k` steps, no more than StepsToChange(); true when the last one
  // changed an output the mixer reads.
  bool Advance(Ym2149& ym, const Decoded& d, uint32_t k) {
    now += k;
    if (now != next_due) return false;
    for (int i = 0; i < 3; ++i) {
      if (tone_due[i] == now) {
        tone_due[i] = now + d.tone_period[i];
        tone_reset[i] = true;
        ym.tone_out[i] ^= 1;
      }
    }
    if (noise_due == now) {
      noise_due = now + 2 * d.noise_period;
      noise_reset = true;
      const uint32_t old = ym.noise_lfsr;
      ym.noise_lfsr = (old >> 1) + (((old ^ (old >> 3)) & 1) << 16);
      ym.noise_out = ym.noise_lfsr & 1;
    }
    if (env_due == now) {
      env_due = now + d.env_period;
      env_reset = true;
      if (++ym.env_step >= 32) {
        const uint8_t shape = ym.regs[13];
        const bool hold = shape & 1, alt = shape & 2, att = shape & 4, cont = shape & 8;
        if (!cont) {
          ym.env_holding = 1;
          ym.env_hold_level = 0;
          env_due = kNever;
        } else if (hold) {
          ym.env_holding = 1;
          ym.env_hold_level = (alt != att) ? 31 : 0;
          env_due = kNever;
        } else {
          ym.env_step = 0;
          if (alt) ym.env_invert ^= 1;
        }
      }
    }
    FindNext();
    return true;
  }

  // The chip's counters after the steps taken: counted on from where they
  // were, or from their last reset.
  void Store(Ym2149& ym, const Decoded& d) const {
    for (int i = 0; i < 3; ++i) {
      if (tone_reset[i]) ym.tone_counter[i] = d.tone_period[i] - (tone_due[i] - now);
      else ym.tone_counter[i] += now;
    }
    if (noise_reset) {
      const uint32_t since = 2 * d.noise_period - (noise_due - now);
      ym.noise_counter = since / 2;
      ym.noise_half = since & 1;
    } else {
      ym.noise_counter += ym.noise_half ? (now + 1) / 2 : now / 2;
      ym.noise_half ^= now & 1;
    }
    if (env_reset) ym.env_counter = env_due == kNever ? 0 : d.env_period - (env_due - now);
    else if (!ym.env_holding) ym.env_counter += now;
  }
};

}  // namespace

void Generate(Ym2149& ym, double ticks, std::vector<float>& out) {
  // The registers cannot change during one call, so they are decoded once.
  // The mixer output only changes at a step that flips a tone, shifts the
  // noise or moves the envelope; between such steps the chip is advanced in
  // one interval up to the next change or sample boundary, and the quiet
  // steps in it are counted in bulk. The timing fields live in locals for
  // the call (appending a sample may reallocate and so reload them).
  const Decoded d = Decode(ym);
  Countdown countdown(ym, d);
  double level = MixDecoded(ym, d);
  const double step_ticks = ym.step_ticks, ticks_per_sample = ym.ticks_per_sample;
  double step_time = ym.step_time, sample_time = ym.sample_time, sample_sum = ym.sample_sum;
  double dc = ym.dc;
  while (ticks > kEpsilon) {
    const double to_change =
        (step_ticks - step_time) + double(countdown.StepsToChange() - 1) * step_ticks;
    const double dt = std::min(std::min(ticks, to_change), ticks_per_sample - sample_time);
    sample_sum += level * dt;
    sample_time += dt;
    ticks -= dt;

    const double total = step_time + dt;
    if (total < step_ticks - kEpsilon) {
      step_time = total;  // inside the present step
    } else {
      const uint32_t crossed = total < 2 * step_ticks - kEpsilon
                                   ? 1u
                                   : static_cast<uint32_t>((total + kEpsilon) / step_ticks);
      step_time = std::max(0.0, total - crossed * step_ticks);
      if (countdown.Advance(ym, d, crossed)) level = MixDecoded(ym, d);
    }

    if (sample_time >= ticks_per_sample - kEpsilon) {
      const double average = sample_sum / ticks_per_sample;
      dc += (average - dc) * kDcCoefficient;
      out.push_back(static_cast<float>(average - dc));
      sample_sum = 0;
      sample_time = 0;
    }
  }
  countdown.Store(ym, d);
  ym.step_time = step_time;
  ym.sample_time = sample_time;
  ym.sample_sum = sample_sum;
  ym.dc = dc;
}

}  // namespace st
