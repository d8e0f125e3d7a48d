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

// Steps from now up to and including the first one that may change what the
// mixer reads (a tone flips, the noise shifts, the envelope moves); the
// steps before it only count.
uint32_t StepsToNextChange(const Ym2149& ym, const Decoded& d) {
  uint32_t n = UINT32_MAX;
  for (int i = 0; i < 3; ++i) {
    const uint32_t c = ym.tone_counter[i], p = d.tone_period[i];
    n = std::min(n, c < p ? p - c : 1u);
  }
  // The noise counter moves on every second step (when noise_half returns
  // to 0).
  const uint32_t need = ym.noise_counter < d.noise_period ? d.noise_period - ym.noise_counter : 1u;
  n = std::min(n, (ym.noise_half ? 1u : 2u) + 2u * (need - 1));
  if (!ym.env_holding) {
    n = std::min(n, ym.env_counter < d.env_period ? d.env_period - ym.env_counter : 1u);
  }
  return n;
}

// Advances `k` steps that change no output: only the counters move.
void CountQuietSteps(Ym2149& ym, uint32_t k) {
  for (auto& c : ym.tone_counter) c += k;
  ym.noise_counter += ym.noise_half ? (k + 1) / 2 : k / 2;
  ym.noise_half ^= k & 1;
  if (!ym.env_holding) ym.env_counter += k;
}

}  // namespace

void Generate(Ym2149& ym, double ticks, std::vector<float>& out) {
  // The registers cannot change during one call, so they are decoded once.
  // The mixer output only changes at a step that flips a tone, shifts the
  // noise or moves the envelope; between such steps the chip is advanced in
  // one interval up to the next change or sample boundary, and the quiet
  // steps in it are counted in bulk.
  const Decoded d = Decode(ym);
  double level = MixDecoded(ym, d);
  while (ticks > kEpsilon) {
    const double to_change =
        (ym.step_ticks - ym.step_time) + double(StepsToNextChange(ym, d) - 1) * ym.step_ticks;
    const double dt = std::min({ticks, to_change, ym.ticks_per_sample - ym.sample_time});
    ym.sample_sum += level * dt;
    ym.sample_time += dt;
    ticks -= dt;

    const double total = ym.step_time + dt;
    if (total < ym.step_ticks - kEpsilon) {
      ym.step_time = total;  // inside the present step
    } else {
      const uint32_t crossed = total < 2 * ym.step_ticks - kEpsilon
                                   ? 1u
                                   : static_cast<uint32_t>((total + kEpsilon) / ym.step_ticks);
      ym.step_time = std::max(0.0, total - crossed * ym.step_ticks);
      CountQuietSteps(ym, crossed - 1);
      if (StepDecoded(ym, d)) level = MixDecoded(ym, d);
    }

    if (ym.sample_time >= ym.ticks_per_sample - kEpsilon) {
      const double average = ym.sample_sum / ym.ticks_per_sample;
      ym.dc += (average - ym.dc) * kDcCoefficient;
      out.push_back(static_cast<float>(average - ym.dc));
      ym.sample_sum = 0;
      ym.sample_time = 0;
    }
  }
}

}  // namespace st
